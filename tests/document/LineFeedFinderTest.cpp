// The line feed finder answers as a byte-by-byte search does, from any start, with feeds
// at the edges of its 64-byte windows and in the short window at the end.
#include "document/LineFeedFinder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

size_t NaiveNext(std::string const &text, size_t from)
{
    size_t const found = text.find('\n', from);
    return found == std::string::npos ? text.size() : found;
}

TEST(LineFeedFinder, FindsWhatAByteSearchFinds)
{
    std::vector<std::string> texts = {"", "\n", "abc", std::string(200, 'x')};
    for (size_t feed : {0, 1, 62, 63, 64, 65, 127, 128, 129, 190, 191, 199}) {
        std::string text(200, 'x');
        text[feed] = '\n';
        texts.push_back(text);
    }
    texts.push_back(std::string(130, '\n'));
    std::mt19937 random(5);
    for (int i = 0; i < 20; ++i) {
        std::string text;
        for (size_t length = random() % 700; text.size() < length;)
            text += random() % 9 == 0 ? '\n' : static_cast<char>('a' + random() % 26);
        texts.push_back(text);
    }
    for (std::string const &text : texts) {
        // Walking from feed to feed, as the loader does.
        LineFeedFinder walk(text.data(), text.size());
        for (size_t from = 0; from <= text.size();) {
            size_t const next = walk.Next(from);
            ASSERT_EQ(next, NaiveNext(text, from)) << "walk from " << from << " in " << text.size() << " bytes";
            from = next + 1;
        }
        // Any start, going back and forth.
        LineFeedFinder jumps(text.data(), text.size());
        for (int i = 0; i < 50; ++i) {
            size_t const from = random() % (text.size() + 1);
            ASSERT_EQ(jumps.Next(from), NaiveNext(text, from)) << "from " << from << " in " << text.size() << " bytes";
        }
    }
}

} // namespace
