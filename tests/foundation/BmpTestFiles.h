// Builds BMP files byte by byte for the loader's tests, in the layouts common tools write.
#pragma once

#include "foundation/Colour.h"

#include <cstdint>
#include <string>
#include <vector>

struct BmpFixture {
    int width = 0;
    int height = 0; // rows as stored; the file says -height when topDown
    int bitsPerPixel = 24;
    bool topDown = false;
    std::uint32_t headerSize = 40;
    std::uint32_t compression = 0;
    std::vector<Pixel> palette;       // written as blue, green, red, 0
    std::uint32_t coloursUsed = 0;    // the header's count (0: the palette's size when
                                      // writeColoursUsed is set)
    bool writeColoursUsed = true;
    std::uint32_t masks[4] = {0x00ff0000u, 0x0000ff00u, 0x000000ffu, 0xff000000u};
    std::uint32_t gapBeforePixels = 0; // bytes between the palette and the pixel data
    // One value per pixel, top row first: a palette index for 1, 4 and 8 bits, else the
    // pixel word (alpha used only by 32 bits).
    std::vector<std::uint32_t> values;
    // Overrides of the header's numbers, to make broken files.
    bool overrideSize = false;
    std::int32_t fileWidth = 0;
    std::int32_t fileHeight = 0;
};

inline void PutLE(std::string &out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((value >> (8 * i)) & 0xff));
}

inline std::string EncodeBmp(BmpFixture const &f)
{
    int const bits = f.bitsPerPixel;
    std::size_t const rowBytes = ((std::size_t(f.width) * bits + 31) / 32) * 4;
    bool const bitFields = f.compression == 3;
    std::size_t const masksAfterHeader = (bitFields && f.headerSize == 40) ? 12 : 0;
    std::uint32_t const pixelOffset = std::uint32_t(14 + f.headerSize + masksAfterHeader +
                                                    f.palette.size() * 4 + f.gapBeforePixels);

    std::string pixels;
    for (int k = 0; k < f.height; ++k) {
        int const row = f.topDown ? k : f.height - 1 - k;
        std::string line(rowBytes, '\0');
        for (int x = 0; x < f.width; ++x) {
            std::uint32_t const v = f.values[std::size_t(row) * f.width + x];
            switch (bits) {
            case 1:
                line[x / 8] = char(line[x / 8] | (v & 1) << (7 - x % 8));
                break;
            case 4:
                line[x / 2] = char(line[x / 2] | (x % 2 ? (v & 15) : (v & 15) << 4));
                break;
            case 8:
                line[x] = char(v);
                break;
            case 24:
                line[x * 3] = char(v & 0xff);
                line[x * 3 + 1] = char((v >> 8) & 0xff);
                line[x * 3 + 2] = char((v >> 16) & 0xff);
                break;
            case 32:
                for (int i = 0; i < 4; ++i)
                    line[x * 4 + i] = char((v >> (8 * i)) & 0xff);
                break;
            }
        }
        pixels += line;
    }

    std::string out = "BM";
    PutLE(out, std::uint32_t(pixelOffset + pixels.size()), 4);
    PutLE(out, 0, 4);
    PutLE(out, pixelOffset, 4);
    std::size_t const infoStart = out.size();
    PutLE(out, f.headerSize, 4);
    PutLE(out, std::uint32_t(f.overrideSize ? f.fileWidth : f.width), 4);
    PutLE(out, std::uint32_t(f.overrideSize ? f.fileHeight : (f.topDown ? -f.height : f.height)), 4);
    PutLE(out, 1, 2);
    PutLE(out, std::uint32_t(bits), 2);
    PutLE(out, f.compression, 4);
    PutLE(out, std::uint32_t(pixels.size()), 4);
    PutLE(out, 2835, 4);
    PutLE(out, 2835, 4);
    PutLE(out, f.writeColoursUsed ? (f.coloursUsed ? f.coloursUsed : std::uint32_t(f.palette.size()))
                                  : 0,
          4);
    PutLE(out, 0, 4);
    if (f.headerSize > 40) {
        for (std::uint32_t mask : f.masks)
            PutLE(out, mask, 4);
        out.resize(infoStart + f.headerSize, '\0'); // colour space and the rest: zeros
    } else if (bitFields) {
        for (int i = 0; i < 3; ++i)
            PutLE(out, f.masks[i], 4);
    }
    for (Pixel entry : f.palette) {
        PutLE(out, entry & 0xffffffu, 3);
        out.push_back('\0');
    }
    out.append(f.gapBeforePixels, '\x55');
    return out + pixels;
}
