/*
 * Checks the BMP loader by encoding small pictures in memory, decoding them and comparing the
 * result pixel by pixel, or by damaging the bytes and checking the refusal. A BmpFixture holds the
 * picture and its header settings, EncodeBmp turns it into file bytes, and ExpectedPixels works
 * out independently what those bytes mean. ExpectDecodesTo joins the two ends for valid files,
 * while the tests for broken files look for a null result and an error text. The last test goes
 * through real files on disk.
 */
#include "foundation/BmpLoader.h"

#include "tests/foundation/BmpTestFiles.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace {

constexpr Pixel kRed = MakePixel(255, 0, 0);
constexpr Pixel kGreen = MakePixel(0, 255, 0);
constexpr Pixel kBlue = MakePixel(0, 0, 255);
constexpr Pixel kWhite = MakePixel(255, 255, 255);
constexpr Pixel kGrey = MakePixel(12, 34, 56);

std::vector<Pixel> SixteenColours()
{
    std::vector<Pixel> palette;
    for (unsigned i = 0; i < 16; ++i)
        palette.push_back(MakePixel(i * 16, 255 - i * 16, i * 3));
    return palette;
}

// Blue runs against red and green, from (0, 0, 255) to (255, 255, 0), so a loader that mixed up
// red and blue would give visibly different pixels.
std::vector<Pixel> AllGreys()
{
    std::vector<Pixel> palette;
    for (unsigned i = 0; i < 256; ++i)
        palette.push_back(MakePixel(i, i, 255 - i));
    return palette;
}

// Gives repeatable values below modulo, so they fit a palette of that size. The i / 3 term breaks
// the plain cycle: with modulo 2 the start is 0, 1, 0, 0, 1, 0, not strict alternation, which
// helps expose shifted pixels or swapped rows.
std::vector<std::uint32_t> Sequence(int count, int modulo)
{
    std::vector<std::uint32_t> values;
    for (int i = 0; i < count; ++i)
        values.push_back(std::uint32_t((i * 7 + i / 3) % modulo));
    return values;
}

// What a fixture's pixels must decode to, top row first.
std::vector<Pixel> ExpectedPixels(BmpFixture const &f, bool alphaFromFile)
{
    std::vector<Pixel> expected;
    for (std::uint32_t v : f.values) {
        // Palette entries are stored with a zero fourth byte, so opacity is added here. An index
        // past the end is expected to give opaque black, not an error.
        if (f.bitsPerPixel <= 8)
            expected.push_back(v < f.palette.size() ? (f.palette[v] | 0xff000000u) : kOpaqueBlack);
        else if (alphaFromFile)
            expected.push_back(v);
        else
            expected.push_back(v | 0xff000000u);
    }
    return expected;
}

// Expects width * height entries, top row first. A failed ASSERT leaves this helper but not the
// calling test; it still protects the loops below from a null bitmap or one of another size.
void ExpectDecodesTo(BmpFixture const &f, std::vector<Pixel> const &expected)
{
    std::string error;
    std::unique_ptr<Bitmap> bitmap = DecodeBmp(EncodeBmp(f), &error);
    ASSERT_NE(bitmap, nullptr) << error;
    ASSERT_EQ(bitmap->Width(), f.width);
    ASSERT_EQ(bitmap->Height(), f.height);
    for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < f.width; ++x) {
            EXPECT_EQ(bitmap->Row(y)[x], expected[std::size_t(y) * f.width + x])
                << "pixel (" << x << ", " << y << ")";
        }
    }
}

struct GoodCase {
    char const *name;
    std::function<BmpFixture()> make;
    bool alphaFromFile = false;
};

TEST(BmpLoader, ReadsTheFormatsToolsWrite)
{
    GoodCase const cases[] = {
        {"1 bit, 10 wide: 2 bytes of pixels and 2 of padding per row",
         [] {
             BmpFixture f;
             // Pixels 8 and 9 land in the top two bits of the second byte, so bit order across a
             // byte boundary is covered too.
             f.width = 10, f.height = 3, f.bitsPerPixel = 1;
             f.palette = {kGrey, kWhite};
             f.values = Sequence(30, 2);
             return f;
         }},
        {"1 bit, top-down",
         [] {
             BmpFixture f;
             f.width = 9, f.height = 2, f.bitsPerPixel = 1, f.topDown = true;
             f.palette = {kRed, kBlue};
             f.values = Sequence(18, 2);
             return f;
         }},
        {"4 bits, odd width: the high nibble first",
         [] {
             BmpFixture f;
             // Five pixels take 20 bits, so the low nibble of the third byte is unused and one
             // padding byte completes the row of 4.
             f.width = 5, f.height = 4, f.bitsPerPixel = 4;
             f.palette = SixteenColours();
             f.values = Sequence(20, 16);
             return f;
         }},
        {"8 bits with a full palette",
         [] {
             BmpFixture f;
             f.width = 7, f.height = 3, f.bitsPerPixel = 8;
             f.palette = AllGreys();
             f.values = Sequence(21, 256);
             return f;
         }},
        {"8 bits, colours-used left 0: the palette runs up to the pixel data",
         [] {
             BmpFixture f;
             // The header says 0 colours, so the count has to come from the layout: headers end at
             // byte 54 and pixels start at 70, leaving 16 bytes, or 4 entries.
             f.width = 3, f.height = 2, f.bitsPerPixel = 8, f.writeColoursUsed = false;
             f.palette = {kRed, kGreen, kBlue, kWhite};
             f.values = {0, 1, 2, 3, 2, 1};
             return f;
         }},
        {"8 bits with a gap before the pixel data: the offset is followed",
         [] {
             BmpFixture f;
             // The palette ends at byte 66 and the pixels start at 76. The gap is filled with
             // 0x55, which as an index is 85, far beyond the three colours, so reading too early
             // would show up as black.
             f.width = 2, f.height = 2, f.bitsPerPixel = 8, f.gapBeforePixels = 10;
             f.palette = {kRed, kGreen, kBlue};
             f.values = {0, 1, 2, 0};
             return f;
         }},
        {"24 bits, width 5: one byte of padding per row, no palette",
         [] {
             BmpFixture f;
             f.width = 5, f.height = 2;
             f.values = {kRed, kGreen, kBlue, kWhite, kGrey, kGrey, kWhite, kBlue, kGreen, kRed};
             return f;
         }},
        {"24 bits, top-down",
         [] {
             BmpFixture f;
             f.width = 2, f.height = 3, f.topDown = true;
             f.values = {kRed, kGreen, kBlue, kWhite, kGrey, kRed};
             return f;
         }},
        {"24 bits with a 124-byte header",
         [] {
             BmpFixture f;
             f.width = 3, f.height = 2, f.headerSize = 124;
             f.values = {kRed, kGreen, kBlue, kWhite, kGrey, kRed};
             return f;
         }},
        {"32 bits without masks: the fourth byte is unused, pixels are opaque",
         [] {
             BmpFixture f;
             f.width = 3, f.height = 2, f.bitsPerPixel = 32;
             // The fourth byte is deliberately mixed, 0 for the first two pixels and 0xff for the
             // others. If it were taken for alpha, those two would come out transparent.
             f.values = {kRed & 0xffffff, kGreen & 0xffffff, kBlue, kWhite, kGrey, kRed};
             return f;
         }},
        {"32 bits, 40-byte header followed by masks in another channel order",
         [] {
             BmpFixture f;
             // With a 40-byte header the encoder writes just three masks after it, 12 bytes in
             // all, so the pixels start at byte 66 and the file carries no alpha mask.
             f.width = 2, f.height = 2, f.bitsPerPixel = 32, f.compression = 3;
             f.masks[0] = 0x000000ffu, f.masks[1] = 0x0000ff00u, f.masks[2] = 0x00ff0000u;
             // Stored as red in the low byte: swap red and blue of what should come out.
             f.values = {0x000000ffu, 0x0000ff00u, 0x00ff0000u, 0x00102030u};
             return f;
         }},
    };
    for (GoodCase const &c : cases) {
        SCOPED_TRACE(c.name);
        BmpFixture const f = c.make();
        std::vector<Pixel> expected = ExpectedPixels(f, c.alphaFromFile);
        // ExpectedPixels ignores masks, so the case with red in the low byte is reordered here.
        // The stored 0x00102030 becomes red 0x30, green 0x20, blue 0x10.
        if (f.compression == 3 && f.masks[0] == 0xffu) {
            for (Pixel &p : expected)
                p = MakePixel(p & 0xff, (p >> 8) & 0xff, (p >> 16) & 0xff);
        }
        ExpectDecodesTo(f, expected);
    }
}

TEST(BmpLoader, ThirtyTwoBitAlphaIsKeptUnlessItIsAllZero)
{
    BmpFixture f;
    f.width = 3, f.height = 1, f.bitsPerPixel = 32, f.compression = 3, f.headerSize = 108;
    // The 108-byte header includes the alpha mask. The middle pixel has alpha 0 and must keep it,
    // because its neighbours show that the channel is in use.
    f.values = {0xff112233u, 0x00445566u, 0x80778899u};
    ExpectDecodesTo(f, f.values);

    // Writers that leave the alpha channel at zero mean an opaque picture.
    f.values = {0x00112233u, 0x00445566u, 0x00778899u};
    ExpectDecodesTo(f, {0xff112233u, 0xff445566u, 0xff778899u});
}

TEST(BmpLoader, PaletteIndexesBeyondThePaletteAreBlack)
{
    BmpFixture f;
    f.width = 4, f.height = 1, f.bitsPerPixel = 8;
    f.palette = {kRed, kGreen};
    f.values = {0, 1, 2, 255};
    ExpectDecodesTo(f, {kRed, kGreen, kOpaqueBlack, kOpaqueBlack});

    BmpFixture four;
    four.width = 3, four.height = 1, four.bitsPerPixel = 4;
    four.palette = {kBlue};
    // A 4-bit index can reach 15 whatever the palette holds; 1 is the first index past this single
    // entry.
    four.values = {0, 15, 1};
    ExpectDecodesTo(four, {kBlue, kOpaqueBlack, kOpaqueBlack});
}

// The base for most broken files, whose cut points depend on its layout: file header to byte 14,
// info header to 54, three palette entries to 66, then four rows of 8 bytes, 98 in total. Changing
// its size or palette means checking those cuts again.
BmpFixture SmallEightBit()
{
    BmpFixture f;
    f.width = 6, f.height = 4, f.bitsPerPixel = 8;
    f.palette = {kRed, kGreen, kBlue};
    f.values = Sequence(24, 3);
    return f;
}

// Overwrites four bytes in place, low byte first, without growing the string, so offset + 4 must
// not exceed its length. Below, offset 10 is the pixel data offset and 14 the info header size.
void SetU32(std::string &bytes, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = char((value >> (8 * i)) & 0xff);
}

struct BadCase {
    char const *name;
    std::function<std::string()> make;
    char const *messagePart;
};

TEST(BmpLoader, RejectsBrokenFilesWithAReason)
{
    // Changes just the size in the header; the file keeps its 6 by 4 pixels. This separates two
    // refusals: 16384 by 16384 is too large in itself, while 8000 by 8000 passes the size limits
    // but needs 64,000,000 bytes that are not there. INT_MIN is included because it has no
    // positive int counterpart, so negating it would overflow.
    auto withSize = [](std::int32_t width, std::int32_t height) {
        BmpFixture f = SmallEightBit();
        f.overrideSize = true, f.fileWidth = width, f.fileHeight = height;
        return EncodeBmp(f);
    };
    BadCase const cases[] = {
        {"empty file", [] { return std::string(); }, "corrupt"},
        {"wrong signature",
         [] {
             std::string bytes = EncodeBmp(SmallEightBit());
             bytes[1] = 'X';
             return bytes;
         },
         "corrupt"},
        {"cut inside the file header", [] { return EncodeBmp(SmallEightBit()).substr(0, 10); },
         "corrupt"},
        {"cut inside the info header", [] { return EncodeBmp(SmallEightBit()).substr(0, 30); },
         "truncated"},
        {"cut inside the palette", [] { return EncodeBmp(SmallEightBit()).substr(0, 60); },
         "truncated"},
        {"cut inside the pixels",
         [] {
             std::string bytes = EncodeBmp(SmallEightBit());
             // The last row ends in 2 padding bytes, so removing 6 also takes four real pixels.
             // Removing the padding alone would be accepted.
             return bytes.substr(0, bytes.size() - 6);
         },
         "truncated"},
        {"core header of 12 bytes",
         [] {
             std::string bytes = EncodeBmp(SmallEightBit());
             SetU32(bytes, 14, 12);
             return bytes;
         },
         "Bitmap header size invalid (12 bytes). Is it a Windows BMP?"},
        {"run-length compression",
         [] {
             BmpFixture f = SmallEightBit();
             f.compression = 1;
             return EncodeBmp(f);
         },
         "RLE"},
        {"16 bits per pixel",
         [] {
             BmpFixture f = SmallEightBit();
             f.bitsPerPixel = 16;
             f.palette.clear();
             f.values.assign(24, 0);
             return EncodeBmp(f);
         },
         "16 bits per pixel"},
        {"negative width", [&] { return withSize(-6, 4); }, "size invalid"},
        {"zero width", [&] { return withSize(0, 4); }, "size invalid"},
        {"zero height", [&] { return withSize(6, 0); }, "size invalid"},
        {"most negative height", [&] { return withSize(6, INT_MIN); }, "size invalid"},
        {"huge sides", [&] { return withSize(100000, 100000); }, "size invalid"},
        {"sides allowed, total too large", [&] { return withSize(16384, 16384); }, "size invalid"},
        {"large size in a small file", [&] { return withSize(8000, 8000); }, "truncated"},
        {"large top-down size in a small file", [&] { return withSize(8000, -8000); },
         "truncated"},
        {"more than 256 palette entries",
         [] {
             BmpFixture f = SmallEightBit();
             f.coloursUsed = 257;
             return EncodeBmp(f);
         },
         "palette"},
        {"palette count that is negative as a signed number",
         [] {
             BmpFixture f = SmallEightBit();
             // Read as a signed number this is -1, which would slip under an upper limit of 256.
             f.coloursUsed = 0xffffffffu;
             return EncodeBmp(f);
         },
         "palette"},
        {"pixel data offset inside the headers",
         [] {
             std::string bytes = EncodeBmp(SmallEightBit());
             SetU32(bytes, 10, 20);
             return bytes;
         },
         "corrupt"},
        {"pixel data offset past the end",
         [] {
             BmpFixture f = SmallEightBit();
             f.bitsPerPixel = 24;
             f.palette.clear();
             std::string bytes = EncodeBmp(f);
             // The 24-bit rows need 80 bytes. Added to this offset in 32 bits, the sum wraps round
             // to 64, which lies inside the 134-byte file, so a range check must not overflow.
             SetU32(bytes, 10, 0xfffffff0u);
             return bytes;
         },
         "truncated"},
        {"colour masks that are not one run of bits",
         [] {
             BmpFixture f;
             f.width = 1, f.height = 1, f.bitsPerPixel = 32, f.compression = 3;
             // Two groups of four set bits with a gap of four clear bits between them, so no
             // single shift and width describes the channel.
             f.masks[0] = 0x00f0f000u;
             f.values = {0};
             return EncodeBmp(f);
         },
         "masks"},
    };
    for (BadCase const &c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(DecodeBmp(c.make(), &error), nullptr);
        EXPECT_NE(error.find(c.messagePart), std::string::npos) << error;
    }
}

TEST(BmpLoader, EveryShortenedFileIsRejectedWithoutReadingPastIt)
{
    std::vector<BmpFixture> fixtures;
    fixtures.push_back(SmallEightBit());
    BmpFixture wide;
    wide.width = 5, wide.height = 3, wide.bitsPerPixel = 24, wide.topDown = true;
    wide.values = Sequence(15, 1 << 24);
    fixtures.push_back(wide);
    BmpFixture masked;
    masked.width = 3, masked.height = 2, masked.bitsPerPixel = 32, masked.compression = 3;
    masked.headerSize = 124;
    masked.values = Sequence(6, 1 << 30);
    fixtures.push_back(masked);

    for (BmpFixture const &f : fixtures) {
        std::string const bytes = EncodeBmp(f);
        // The whole file must decode first, otherwise the refusals below could have a cause other
        // than the shortening.
        ASSERT_NE(DecodeBmp(bytes), nullptr);
        std::size_t const rowBytes = ((std::size_t(f.width) * f.bitsPerPixel + 31) / 32) * 4;
        // For the 8-bit fixture this is 8 - 6 = 2, so lengths 0 to 95 must fail and 96 must load.
        // The 32-bit fixture has no padding, so there even one lost byte is refused.
        std::size_t const lastRowPadding = rowBytes - (std::size_t(f.width) * f.bitsPerPixel + 7) / 8;
        // The padding after the last row may be missing; nothing else may.
        for (std::size_t length = 0; length < bytes.size() - lastRowPadding; ++length) {
            // A copy of exactly that length, so the sanitizers see any read past it.
            std::string const cut(bytes.data(), length);
            std::string error;
            EXPECT_EQ(DecodeBmp(cut, &error), nullptr) << "length " << length;
            EXPECT_FALSE(error.empty());
        }
        EXPECT_NE(DecodeBmp(bytes.substr(0, bytes.size() - lastRowPadding)), nullptr);
    }
}

TEST(BmpLoader, LoadsFromDiskAndReportsFilesItCannotRead)
{
    TempDir dir;
    BmpFixture const f = SmallEightBit();
    std::string const path = dir.Write("icon.bmp", EncodeBmp(f));
    std::unique_ptr<Bitmap> bitmap = LoadBmp(path);
    ASSERT_NE(bitmap, nullptr);
    // The second value of the sequence is 7 % 3 = 1, so this pixel is green.
    EXPECT_EQ(bitmap->Row(0)[1], ExpectedPixels(f, false)[1]);
    EXPECT_EQ(bitmap->GetClipRect().width, f.width);

    std::string error;
    EXPECT_EQ(LoadBmp(dir.File("missing.bmp"), &error), nullptr);
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
    // Emptied so that the next check for some message cannot pass on the text left by the previous
    // failure.
    error.clear();
    // A directory exists but holds no picture bytes. The wording of the error is left open; it
    // just has to be there.
    EXPECT_EQ(LoadBmp(dir.Path(), &error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(LoadBmp(dir.Write("text.bmp", "hello"), &error), nullptr);
    EXPECT_NE(error.find("corrupt"), std::string::npos) << error;
}

} // namespace
