// Floating-point values outside what a float holds, read from a damaged or hand-edited
// widget history file: each keeps an entry that survives every later run.
#include "settings/WidgetHistory.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

namespace {

std::string Digits(size_t count)
{
    return std::string(count, '9');
}

} // namespace

TEST(WidgetHistoryNumbers, OutOfRangeFloatsAreClampedAndSurviveEveryRun)
{
    struct Case {
        char const *name;
        std::string value;
        float expected;
    };
    Case const cases[] = {
        {"FloatMax", "340282346638528859811704183484516925440.00", FLT_MAX},
        {"Split", Digits(39) + ".5", FLT_MAX},
        {"NegativeSplit", "-" + Digits(39) + ".5", -FLT_MAX},
        {"BeyondDouble", Digits(400) + ".5", FLT_MAX},
        {"NegativeBeyondDouble", "-" + Digits(400) + ".5", -FLT_MAX},
        {"Tiny", "0." + std::string(60, '0') + "1", 0.0f},
        {"NegativeTiny", "-0." + std::string(400, '0') + "1", 0.0f},
        {"Ordinary", "0.25", 0.25f},
    };
    // Both the current format (with its header) and the older one read these values.
    for (bool const olderFormat : {false, true}) {
        SCOPED_TRACE(olderFormat ? "older format" : "current format");
        TempDir dir;
        std::string const path = dir.File("widget_history.txt");
        std::string file = olderFormat ? "" : "# Code Plinket widget history, format 2\n";
        for (Case const &c : cases)
            file += std::string(c.name) + " = " + c.value + "\n";
        ASSERT_TRUE(WriteFileBytes(path, file));

        std::string firstWrite;
        for (int run = 0; run < 3; ++run) {
            SCOPED_TRACE(run);
            WidgetHistory history(path);
            EXPECT_EQ(history.Size(), static_cast<int>(std::size(cases)));
            for (Case const &c : cases)
                EXPECT_EQ(history.GetFloat(c.name, 12345.0f), c.expected) << c.name;
            ASSERT_TRUE(history.Save());
            if (run == 0)
                firstWrite = ReadFileBytes(path);
            else
                EXPECT_EQ(ReadFileBytes(path), firstWrite);
        }
        EXPECT_EQ(firstWrite.find("inf"), std::string::npos) << firstWrite;
    }
}
