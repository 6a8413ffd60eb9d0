/*
 * Turns BMP data into a Bitmap, from a file or from bytes in memory. LoadBmp reads the file and
 * passes it to DecodeBmp, where ReadLayout checks the headers, the palette and the extent of the
 * pixel data and fills a BmpLayout. DecodeRow then reads rows without bounds checks of its own, so
 * it relies on ReadLayout having succeeded. A failure gives a null bitmap, and the reason goes
 * into the error string if the caller passed one.
 */
#include "foundation/BmpLoader.h"

#include "foundation/Diagnostics.h"
#include "foundation/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// 19778 is 0x4D42: read little-endian, the low byte 0x42 is the "B" that comes first.
constexpr std::uint16_t kBmpSignature = 19778; // "BM"
constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kCompressionNone = 0;
constexpr std::uint32_t kCompressionBitFields = 3;
// Nothing this loader accepts needs more than this.
constexpr long long kMaxFileSize = kMaxBmpPixels * 4 + (1 << 20);

// Little-endian reads at fixed offsets; every read is checked against the end.
class ByteView {
public:
    // Keeps a reference, so the string must outlive the view and stay unchanged meanwhile.
    explicit ByteView(std::string const &bytes) : m_bytes(bytes) {}

    bool Has(std::uint64_t offset, std::uint64_t count) const
    {
        // Subtracting after the first test avoids offset + count, which could wrap round and seem
        // to fit.
        return offset <= m_bytes.size() && count <= m_bytes.size() - offset;
    }
    // This and the readers below don't test the offset themselves: the caller first makes sure
    // with Has, or by an equal check, that the bytes exist.
    std::uint32_t U8(std::size_t offset) const { return std::uint8_t(m_bytes[offset]); }
    std::uint32_t U16(std::size_t offset) const { return U8(offset) | (U8(offset + 1) << 8); }
    std::uint32_t U32(std::size_t offset) const
    {
        // The bytes 28 00 00 00 (hex) give 0x28, that is 40.
        return U16(offset) | (U16(offset + 2) << 16);
    }
    std::int32_t I32(std::size_t offset) const { return std::int32_t(U32(offset)); }
    unsigned char const *At(std::size_t offset) const
    {
        return reinterpret_cast<unsigned char const *>(m_bytes.data()) + offset;
    }

private:
    std::string const &m_bytes;
};

// One channel of a bit-field pixel: where it sits and how wide it is.
struct ChannelMask {
    // The channel's bits in place within the pixel value; 0 means the channel is absent.
    std::uint32_t mask = 0;
    int shift = 0;
    // The largest value the channel can hold once shifted down, 31 for five bits.
    std::uint32_t maximum = 0;

    static ChannelMask From(std::uint32_t mask)
    {
        ChannelMask channel;
        channel.mask = mask;
        // A zero mask has no lowest set bit, so the loop below would never find one. It keeps
        // maximum 0, which Read answers with 0.
        if (mask == 0)
            return channel;
        // For mask 0x0000ff00 the shift ends at 8 and maximum is 255.
        while (!((mask >> channel.shift) & 1))
            ++channel.shift;
        channel.maximum = mask >> channel.shift;
        return channel;
    }
    std::uint32_t Read(std::uint32_t value) const
    {
        if (maximum == 0)
            return 0;
        // Scales the channel to 0..255, rounded to nearest. With five bits, 16 becomes (16 * 255 +
        // 15) / 31 = 132. The product is taken in 64 bits because a wide mask would overflow 32.
        return std::uint32_t((std::uint64_t((value & mask) >> shift) * 255 + maximum / 2) /
                             maximum);
    }
    // Masks must be one run of bits; anything else is not a BMP any tool writes.
    bool IsContiguous() const { return maximum == 0 || ((maximum + 1) & maximum) == 0; }
};

// What the headers say, in the form DecodeRow needs; to be used only after ReadLayout returned
// true.
struct BmpLayout {
    int width = 0;
    int height = 0;
    // Whether the first row in the file is the top one; otherwise it is the bottom one.
    bool topDown = false;
    int bitsPerPixel = 0;
    // Counted from the start of the file.
    std::uint32_t pixelOffset = 0;
    // Distance between rows in the file, padding included.
    std::uint64_t rowBytes = 0;
    // Filled only for 1, 4 and 8 bits per pixel.
    std::vector<Pixel> palette;
    // Used only for 32 bits per pixel. An alpha mask of 0 makes each pixel opaque.
    ChannelMask red, green, blue, alpha;
};

// Returns false in each case, so a check can store its reason and leave in one statement.
bool Fail(std::string *error, std::string const &text)
{
    if (error)
        *error = text;
    return false;
}

bool ReadMasks(ByteView const &view, std::size_t offset, BmpLayout &layout, std::string *error)
{
    // Three masks of four bytes each, in the order red, green, blue.
    if (!view.Has(offset, 12))
        return Fail(error, "BMP file is truncated");
    layout.red = ChannelMask::From(view.U32(offset));
    layout.green = ChannelMask::From(view.U32(offset + 4));
    layout.blue = ChannelMask::From(view.U32(offset + 8));
    return true;
}

bool ReadLayout(ByteView const &view, std::uint64_t fileSize, BmpLayout &layout,
                std::string *error)
{
    // The extra 4 bytes are the info header's size field, read just below. The length test comes
    // first so that the signature is read only if it is there.
    if (!view.Has(0, kFileHeaderSize + 4) || view.U16(0) != kBmpSignature)
        return Fail(error, "BMP file seems corrupt");
    layout.pixelOffset = view.U32(10);

    std::uint32_t const headerSize = view.U32(kFileHeaderSize);
    if (headerSize != 40 && headerSize != 108 && headerSize != 124)
        return Fail(error, FormatString("Bitmap header size invalid (%u bytes). Is it a Windows BMP?",
                                        headerSize));
    // Once the whole header is known to be present, the fields below need no test of their own,
    // nor do the masks inside the longer headers.
    if (!view.Has(kFileHeaderSize, headerSize))
        return Fail(error, "BMP file is truncated");

    std::size_t const info = kFileHeaderSize;
    std::int32_t const width = view.I32(info + 4);
    std::int32_t const height = view.I32(info + 8);
    layout.bitsPerPixel = int(view.U16(info + 14));
    std::uint32_t const compression = view.U32(info + 16);
    std::uint32_t const coloursUsed = view.U32(info + 32);

    // INT32_MIN has no positive counterpart, hence the explicit bound before negating.
    if (width <= 0 || height == 0 || height < -kMaxBmpSide || width > kMaxBmpSide ||
        height > kMaxBmpSide || (long long)width * (height < 0 ? -(long long)height : height) >
                                    kMaxBmpPixels)
        return Fail(error, FormatString("Bitmap size invalid (%d x %d)", width, height));
    layout.width = width;
    // A negative height marks rows stored from the top: -200 means 200 rows, top row first.
    layout.topDown = height < 0;
    layout.height = layout.topDown ? -height : height;

    int const bits = layout.bitsPerPixel;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return Fail(error, FormatString("Bitmap with %d bits per pixel is not supported", bits));

    // The palette follows the header, or the masks where these stand between the two.
    std::size_t paletteStart = info + headerSize;
    if (compression == kCompressionBitFields && bits == 32) {
        // A 40-byte header has no room for masks, so they come after it and push the following
        // data back by 12 bytes. The longer headers hold them at offset 40, with alpha at 52.
        if (headerSize == 40) {
            if (!ReadMasks(view, paletteStart, layout, error))
                return false;
            paletteStart += 12;
        } else {
            if (!ReadMasks(view, info + 40, layout, error))
                return false;
            layout.alpha = ChannelMask::From(view.U32(info + 52));
        }
        if (!layout.red.IsContiguous() || !layout.green.IsContiguous() ||
            !layout.blue.IsContiguous() || !layout.alpha.IsContiguous())
            return Fail(error, "Bitmap colour masks are invalid");
    } else if (compression != kCompressionNone) {
        // Reached for bit fields at any depth other than 32 as well as for other compression
        // values.
        return Fail(error, "Bitmap loader does not support RLE compressed bitmaps");
    } else if (bits == 32) {
        // Plain 32-bit pixels: blue, green, red and an unused byte.
        layout.red = ChannelMask::From(0x00ff0000u);
        layout.green = ChannelMask::From(0x0000ff00u);
        layout.blue = ChannelMask::From(0x000000ffu);
    }

    if (bits <= 8) {
        // A count of 0 stands for the full palette of the depth, 16 entries for 4 bits.
        std::uint32_t entries = coloursUsed ? coloursUsed : (1u << bits);
        if (entries > 256)
            return Fail(error, FormatString("Bitmap palette has %u entries (at most 256)", entries));
        // Some writers count more colours than they store: keep the ones that are there.
        if (layout.pixelOffset < paletteStart)
            return Fail(error, "BMP file seems corrupt");
        // With pixels at 118 and the palette at 54 there is room for (118 - 54) / 4 = 16 entries.
        // The test above must come first, since the unsigned difference would wrap round.
        entries = std::min<std::uint32_t>(entries, (layout.pixelOffset - paletteStart) / 4);
        if (!view.Has(paletteStart, std::uint64_t(entries) * 4))
            return Fail(error, "BMP file is truncated");
        for (std::uint32_t i = 0; i < entries; ++i) {
            std::size_t const entry = paletteStart + i * 4;
            // Entries are stored as blue, green, red and a fourth byte that isn't used.
            layout.palette.push_back(
                MakePixel(view.U8(entry + 2), view.U8(entry + 1), view.U8(entry)));
        }
    }

    // Rows are padded to a multiple of 4 bytes. Five pixels at 24 bits are 120 bits: (120 + 31) /
    // 32 * 4 = 16 bytes, of which 15 hold pixels.
    layout.rowBytes = ((std::uint64_t(layout.width) * std::uint64_t(bits) + 31) / 32) * 4;
    std::uint64_t const dataBytes = layout.rowBytes * std::uint64_t(layout.height);
    // The padding after the last row is often left out; the pixels themselves must be there.
    std::uint64_t const lastRowBytes = (std::uint64_t(layout.width) * std::uint64_t(bits) + 7) / 8;
    // Every row but the last counts with its padding. For 5 x 2 pixels at 24 bits from offset 54,
    // the file needs 54 + 32 - 16 + 15 = 85 bytes. This check is what lets DecodeRow read
    // unguarded.
    if (layout.pixelOffset < paletteStart ||
        std::uint64_t(layout.pixelOffset) + dataBytes - layout.rowBytes + lastRowBytes > fileSize)
        return Fail(error, "BMP file is truncated");
    return true;
}

Pixel PaletteEntry(BmpLayout const &layout, unsigned index)
{
    // An index past the palette is drawn black rather than read from beyond it.
    return index < layout.palette.size() ? layout.palette[index] : kOpaqueBlack;
}

void DecodeRow(BmpLayout const &layout, unsigned char const *data, Pixel *out)
{
    // Only the bytes that hold pixels are read, never the padding, which may be absent after the
    // last row.
    int const width = layout.width;
    switch (layout.bitsPerPixel) {
    case 1:
        // The leftmost pixel is the highest bit: pixel 10 is in byte 1, shifted down by 5.
        for (int x = 0; x < width; ++x)
            out[x] = PaletteEntry(layout, (data[x >> 3] >> (7 - (x & 7))) & 1);
        break;
    case 4:
        // Two pixels share a byte, the even one in the high half.
        for (int x = 0; x < width; ++x)
            out[x] = PaletteEntry(layout, (x & 1) ? data[x >> 1] & 0x0f : data[x >> 1] >> 4);
        break;
    case 8:
        for (int x = 0; x < width; ++x)
            out[x] = PaletteEntry(layout, data[x]);
        break;
    case 24:
        // The bytes come as blue, green, red, hence the reversed order.
        for (int x = 0; x < width; ++x, data += 3)
            out[x] = MakePixel(data[2], data[1], data[0]);
        break;
    case 32:
        for (int x = 0; x < width; ++x, data += 4) {
            // Built byte by byte, so the value is the same whatever the machine's byte order.
            std::uint32_t const value = std::uint32_t(data[0]) | (std::uint32_t(data[1]) << 8) |
                                        (std::uint32_t(data[2]) << 16) |
                                        (std::uint32_t(data[3]) << 24);
            std::uint32_t const alpha = layout.alpha.mask ? layout.alpha.Read(value) : 255;
            out[x] = MakePixel(layout.red.Read(value), layout.green.Read(value),
                               layout.blue.Read(value), alpha);
        }
        break;
    }
}

// Writers that fill the alpha channel with zeros mean an opaque image, not an invisible one.
void OpaqueIfAllTransparent(Bitmap &bitmap)
{
    Pixel *pixel = bitmap.Pixels();
    Pixel *const end = pixel + std::size_t(bitmap.Width()) * std::size_t(bitmap.Height());
    // A single pixel with some alpha shows that the channel is in use, and the image is left as it
    // is.
    for (Pixel *p = pixel; p != end; ++p) {
        if (*p >> 24)
            return;
    }
    for (; pixel != end; ++pixel)
        *pixel |= 0xff000000u;
}

bool ReadWholeFile(std::string const &path, std::string &bytes, std::string *error)
{
    // From here on the descriptor is owned by this function, and each way out has to close it.
    int const fd = OpenRegularFileForReading(path, error);
    if (fd < 0)
        return false;
    struct stat info;
    if (fstat(fd, &info) != 0) {
        close(fd);
        return Fail(error, std::strerror(errno));
    }
    // Tested before the buffer is sized, so a huge file is refused without taking memory for it.
    if (info.st_size > kMaxFileSize) {
        close(fd);
        return Fail(error, "BMP file is too large");
    }
    bytes.resize(std::size_t(info.st_size));
    std::size_t done = 0;
    int readError = 0;
    while (done < bytes.size()) {
        // One read may return less than was asked for, so the loop goes on from where it stopped.
        // A call interrupted by a signal is simply repeated.
        ssize_t const got = read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            readError = errno;
        if (got <= 0)
            break; // a file that shrank meanwhile is judged by what was read
        done += std::size_t(got);
    }
    close(fd);
    // Cuts off the part that was never filled, so that the decoder's length checks see only real
    // data.
    bytes.resize(done);
    if (readError != 0)
        return Fail(error, std::strerror(readError));
    return true;
}

} // namespace

std::unique_ptr<Bitmap> DecodeBmp(std::string const &bytes, std::string *error)
{
    ByteView const view(bytes);
    BmpLayout layout;
    // Nothing is allocated for the pixels until the size in the header has passed the limits and
    // the data is known to be there.
    if (!ReadLayout(view, bytes.size(), layout, error))
        return nullptr;

    auto bitmap = std::make_unique<Bitmap>(layout.width, layout.height);
    for (int k = 0; k < layout.height; ++k) {
        // k counts rows in file order. In a bottom-up image of height 3, k = 0 fills row 2 and k =
        // 2 fills row 0.
        int const row = layout.topDown ? k : layout.height - 1 - k;
        DecodeRow(layout, view.At(layout.pixelOffset + std::size_t(k) * layout.rowBytes),
                  bitmap->Row(row));
    }
    // Without an alpha mask DecodeRow has already made each pixel opaque.
    if (layout.alpha.mask)
        OpaqueIfAllTransparent(*bitmap);
    return bitmap;
}

std::unique_ptr<Bitmap> LoadBmp(std::string const &path, std::string *error)
{
    std::string bytes;
    // On failure the reason was stored by the reading step, and decoding isn't tried.
    if (!ReadWholeFile(path, bytes, error))
        return nullptr;
    return DecodeBmp(bytes, error);
}
