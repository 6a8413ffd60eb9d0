/*
 * Creates resource managers on the shipped data directory or on small made-up ones, and follows an
 * image name to its file, its kept copy and its drawn pixels. A manager loads an image on first
 * use and then answers from memory. Errors take two ways: Create and LoadImages hand back a text,
 * while GetImage shows a warning box and returns a placeholder. FakePlatform collects those boxes,
 * so an empty list shows that no load failed while it was in place.
 */
#include "foundation/ResourceManager.h"

#include "foundation/ProgramPaths.h"
#include "tests/foundation/BmpTestFiles.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace {

// Differs from both icon colours, so a pixel that drawing left alone can be told from one it
// wrote.
constexpr Pixel kCanary = MakePixel(0x5a, 0xa5, 0x3c);
constexpr Pixel kRed = MakePixel(255, 0, 0);

// A 3 x 2 24-bit image: magenta in the top-left and bottom-right corners, red elsewhere.
std::string IconWithHoles()
{
    BmpFixture f;
    f.width = 3, f.height = 2;
    // Three values a row: magenta, red, red, then red, red, magenta. Read upside down or mirrored,
    // the holes would move to the other two corners.
    f.values = {kOpaqueMagenta, kRed, kRed, kRed, kRed, kOpaqueMagenta};
    return EncodeBmp(f);
}

std::unique_ptr<ResourceManager> MakeManager(std::string const &dataDirectory)
{
    std::string error;
    std::unique_ptr<ResourceManager> manager = ResourceManager::Create(dataDirectory, error);
    // ASSERT_NE cannot be used in a function that returns a value, so after a failure here the
    // caller receives null.
    EXPECT_NE(manager, nullptr) << error;
    return manager;
}

TEST(ResourceManager, TheShippedIconsLoadAndHaveTransparentAndOpaquePixels)
{
    std::unique_ptr<ResourceManager> manager = MakeManager(PLINKET_DATA_DIR);
    ASSERT_NE(manager, nullptr);
    std::string error;
    ASSERT_TRUE(manager->LoadImages(GetStartupImageNames(), error)) << error;

    struct {
        char const *name;
        int maxWidth;
        int maxHeight;
    } const sizes[] = {
        {kBookmarkImage, 13, 14},     // in the 15-pixel gutter at left + 1
        {kBreakpointImage, 12, 13},   // at left + 2, top + 1
        {kCurrentLineImage, 12, 13},
        {kCloseIcon, 16, 16},
        {kHideIcon, 16, 16},
        {kWindowIcon, 32, 32},
    };
    for (auto const &s : sizes) {
        SCOPED_TRACE(s.name);
        Image const *image = manager->GetImage(s.name);
        ASSERT_NE(image, nullptr);
        EXPECT_LE(image->Width(), s.maxWidth);
        EXPECT_LE(image->Height(), s.maxHeight);
        // For the 16 and 32 pixel icons the size must match exactly; for the gutter images the
        // table gives only an upper limit.
        if (s.maxWidth == 16 || s.maxWidth == 32) {
            EXPECT_EQ(image->Width(), s.maxWidth);
            EXPECT_EQ(image->Height(), s.maxHeight);
        }
        // The top 8 bits of a pixel are its alpha, and 0 there means a hole. An icon without any
        // transparent pixel would be drawn as a full rectangle, and one without an opaque pixel
        // would be invisible.
        int transparent = 0;
        int opaque = 0;
        Bitmap const &bitmap = image->GetBitmap();
        for (int y = 0; y < bitmap.Height(); ++y)
            for (int x = 0; x < bitmap.Width(); ++x)
                ++((bitmap.Row(y)[x] >> 24) == 0 ? transparent : opaque);
        EXPECT_GT(transparent, 0);
        EXPECT_GT(opaque, 0);
    }
}

TEST(ResourceManager, LoadsEachImageOnceWhateverTheLetterCase)
{
    TempDir dir;
    std::string const file = dir.Write("mydata/icons/mark.bmp", IconWithHoles());
    std::unique_ptr<ResourceManager> manager = MakeManager(dir.File("mydata"));
    FakePlatform platform;

    // "data/" names the data directory, whatever it is called on disk.
    EXPECT_EQ(manager->FilePathOf("data/icons/mark.bmp"), file);
    EXPECT_EQ(manager->FilePathOf("icons/mark.bmp"), file);

    Image const *first = manager->GetImage("data/icons/mark.bmp");
    ASSERT_EQ(first->Width(), 3);
    std::remove(file.c_str()); // from now on only the kept copy can answer
    EXPECT_EQ(manager->GetImage("data/icons/mark.bmp"), first);
    // The same pointer comes back, so names that differ only in case share one entry. A second
    // entry would need the file, which is gone.
    EXPECT_EQ(manager->GetImage("DATA/Icons/MARK.bmp"), first);
    EXPECT_TRUE(platform.m_boxes.empty());
}

TEST(ResourceManager, MagentaDrawsAsHoles)
{
    TempDir dir;
    dir.Write("data/icons/mark.bmp", IconWithHoles());
    std::unique_ptr<ResourceManager> manager = MakeManager(dir.File("data"));
    // Leaves a border around the 3 x 2 icon drawn at (1, 1), so that drawing outside its area
    // would show.
    Bitmap backBuffer(5, 4);
    backBuffer.Clear(kCanary);
    SetBackBuffer(&backBuffer);
    manager->GetImage("data/icons/mark.bmp")->Draw(1, 1);
    // The back buffer is set through a plain pointer to a local bitmap, so it is taken away before
    // the bitmap is destroyed.
    SetBackBuffer(nullptr);

    // The icon's hole at (0, 0) lands on (1, 1) and the one at (2, 1) on (3, 2); both keep the
    // colour that was there before.
    Pixel const expected[4][5] = {
        {kCanary, kCanary, kCanary, kCanary, kCanary},
        {kCanary, kCanary, kRed, kRed, kCanary},
        {kCanary, kRed, kRed, kCanary, kCanary},
        {kCanary, kCanary, kCanary, kCanary, kCanary},
    };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(backBuffer.Row(y)[x], expected[y][x]) << "(" << x << ", " << y << ")";
}

TEST(ResourceManager, AMissingDataDirectoryIsReported)
{
    TempDir dir;
    std::string error;
    EXPECT_EQ(ResourceManager::Create(dir.File("nowhere"), error), nullptr);
    EXPECT_EQ(error, "ResourceManager: data path '" + dir.File("nowhere") + "' does not exist");
    std::string const plainFile = dir.Write("file", "x");
    // The path exists but is a plain file, so existence alone is not enough for a data directory.
    EXPECT_EQ(ResourceManager::Create(plainFile, error), nullptr);
}

TEST(ResourceManager, AnImageThatFailsLaterBecomesAPlaceholderWithOneWarning)
{
    TempDir dir;
    // Has the two letters a BMP file starts with but no valid header after them, so it fails later
    // than a missing file does.
    dir.Write("data/icons/broken.bmp", "BM not really");
    std::unique_ptr<ResourceManager> manager = MakeManager(dir.File("data"));
    FakePlatform platform;

    for (char const *name : {"data/icons/missing.bmp", "data/icons/broken.bmp"}) {
        SCOPED_TRACE(name);
        // The platform outlives the loop, and the count below is meant for one image.
        platform.m_boxes.clear();
        Image const *image = manager->GetImage(name);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->Width(), 16);
        EXPECT_EQ(image->GetBitmap().Row(0)[0], MakePixel(220, 0, 0));
        ASSERT_EQ(platform.m_boxes.size(), 1u);
        EXPECT_EQ(platform.m_boxes[0].title, "Warning");
        // rfind with position 0 requires the text to start this way; the reason after the line
        // break is left open.
        EXPECT_EQ(platform.m_boxes[0].text.rfind("Couldn't load BMP '" + manager->FilePathOf(name) + "'\n", 0),
                  0u)
            << platform.m_boxes[0].text;
        // Asked for again every frame: the same placeholder, no more boxes.
        EXPECT_EQ(manager->GetImage(name), image);
        EXPECT_EQ(platform.m_boxes.size(), 1u);
    }
}

TEST(ResourceManager, LoadImagesNamesTheFileThatFailed)
{
    TempDir dir;
    dir.Write("data/icons/good.bmp", IconWithHoles());
    std::unique_ptr<ResourceManager> manager = MakeManager(dir.File("data"));
    std::string error;
    EXPECT_TRUE(manager->LoadImages({"data/icons/good.bmp"}, error));
    // The good image comes first, so the error must name the file that failed and not simply the
    // first in the list.
    EXPECT_FALSE(manager->LoadImages({"data/icons/good.bmp", "data/icons/gone.bmp"}, error));
    EXPECT_NE(error.find("Couldn't load BMP '" + dir.File("data/icons/gone.bmp") + "'"),
              std::string::npos)
        << error;
}

TEST(ResourceManagerDeathTest, StartUpStopsOnAMissingIconOrDataDirectory)
{
    TempDir dir;
    dir.Write("data/icons/bookmark.bmp", IconWithHoles()); // the others are missing
    std::string const data = dir.File("data");
    std::string const nowhere = dir.File("nowhere");
    // The statement runs in a child process, since it ends the program, and the pattern is matched
    // against what the child writes to stderr. The bookmark icon exists, so loading gets past it
    // and stops at the breakpoint icon. The ".*" stands for the temporary directory.
    EXPECT_EXIT(
        CreateStartupResourceManager(data),
        testing::ExitedWithCode(255), "Couldn't load BMP '.*breakpoint.bmp'");
    EXPECT_EXIT(
        CreateStartupResourceManager(nowhere),
        testing::ExitedWithCode(255), "ResourceManager: data path '.*nowhere' does not exist");
}

TEST(ResourceManager, StartUpLoadsEveryStartUpImage)
{
    std::unique_ptr<ResourceManager> manager = CreateStartupResourceManager(PLINKET_DATA_DIR);
    ASSERT_NE(manager, nullptr);
    // Put in place after the start-up load, so it records only boxes caused by the GetImage calls
    // below.
    FakePlatform platform;
    for (char const *name : GetStartupImageNames())
        EXPECT_NE(manager->GetImage(name), nullptr);
    // This is the check that counts: GetImage returns a placeholder for an image it cannot load,
    // so a non-null pointer alone does not show that the image was there.
    EXPECT_TRUE(platform.m_boxes.empty());
}

} // namespace
