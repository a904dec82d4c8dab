// The PNG reader: every colour type and bit depth, interlaced or not, with transparency, gives
// the pixels written into it and the pixels SDL_image gives for the same file (the decoder the
// game used before); so does every picture the game ships; and a file that breaks the format
// is refused with the reason.
#include "engine/Png.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../../engine/src/ImageFunctions.h"

namespace {

// One row of the table of picture formats under test. The colour numbers are PNG's own: 0 grey, 2
// RGB, 3 palette, 4 grey with alpha, 6 RGBA; the depth is in bits per sample, not per pixel.
struct Kind {
    const char* name;
    int colour, depth;
    bool keyed;  // a transparency chunk naming one colour (or, with a palette, some alphas)
};

// Samples per pixel. A palette picture (3) falls in with grey at one channel, because its sample
// is an index and not a colour.
int channelsOf(int colour) {
    return colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1;
}

// A picture as samples (each below 2^depth), with the palette and transparency it carries.
struct Picture {
    Kind kind;
    int width, height;
    bool interlaced;
    std::vector<unsigned> samples;  // row by row, the channels of each pixel
    std::vector<uint8_t> palette;   // RGB triples
    std::vector<uint8_t> alphas;    // of the first palette entries
    // Held at the picture's own depth and compared with raw samples, before any scaling to eight
    // bits. Grey uses the first entry alone.
    unsigned key[3] = {0, 0, 0};

    unsigned at(int x, int y, int c) const {
        return samples[(std::size_t(y) * width + x) * channelsOf(kind.colour) + c];
    }
};

// Builds the picture from a fixed pseudo-random sequence whose seed depends on the colour type and
// depth alone, so a failing case gives the same samples on every run.
Picture makePicture(const Kind& kind, int width, int height, bool interlaced) {
    Picture p{kind, width, height, interlaced, {}, {}, {}, {}};
    const unsigned top = (1u << kind.depth) - 1;
    const int channels = channelsOf(kind.colour);
    unsigned seed = 12345u + unsigned(kind.colour * 31 + kind.depth);
    for (int i = 0; i < width * height * channels; ++i) {
        seed = seed * 1103515245u + 12345u;
        // The lowest bit of this generator simply alternates, so an unshifted value would make a
        // 1-bit picture plain stripes; the shift takes better mixed bits. The mask keeps the
        // sample below 2^depth.
        p.samples.push_back((seed >> 8) & top);
    }
    // One colour for each index the depth can hold, so no sample points past the palette: 4 bits
    // give 16 entries, 48 bytes.
    if (kind.colour == 3) {
        for (unsigned i = 0; i <= top; ++i)
            for (int c = 0; c < 3; ++c) p.palette.push_back(uint8_t(i * 37 + c * 101));
        // At 2 bits this gives 3 alphas (0, 53, 106) for 4 colours, at 8 bits 129 for 256. Index 3
        // of the 2-bit picture therefore tests the opaque default.
        if (kind.keyed)  // fewer alphas than colours: the rest are opaque
            for (unsigned i = 0; i < (top + 1) / 2 + 1 && i < 256; ++i)
                p.alphas.push_back(uint8_t(i * 53));
    } else if (kind.keyed) {
        // The key is the first pixel's colour, and every third pixel has it.
        for (int c = 0; c < channels; ++c) p.key[c] = p.samples[c];
        // Pixel 0 is always among them, so even a 1x1 keyed picture has a transparent pixel.
        for (int i = 0; i < width * height; i += 3)
            for (int c = 0; c < channels; ++c) p.samples[std::size_t(i) * channels + c] = p.key[c];
    }
    return p;
}

// What a straight-alpha RGBA8 reader must give.
std::vector<uint8_t> expectedPixels(const Picture& p) {
    const int depth = p.kind.depth;
    // Below 16 bits the full range is stretched to 0..255, and the division is exact since 1, 3,
    // 15 and 255 all divide 255: the 2-bit sample 2 gives 2 * 255 / 3 = 170. Sixteen bits keep the
    // high byte without rounding, so 0x12FF gives 0x12.
    auto eight = [depth](unsigned v) {
        return uint8_t(depth == 16 ? v >> 8 : v * 255 / ((1u << depth) - 1));
    };
    std::vector<uint8_t> out;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            uint8_t rgba[4];
            switch (p.kind.colour) {
                case 0:
                    rgba[0] = rgba[1] = rgba[2] = eight(p.at(x, y, 0));
                    // The match is made on the raw sample. With the 16-bit key 0x1234, the sample
                    // 0x1256 also becomes 0x12 but stays opaque.
                    rgba[3] = p.kind.keyed && p.at(x, y, 0) == p.key[0] ? 0 : 255;
                    break;
                case 2:
                    for (int c = 0; c < 3; ++c) rgba[c] = eight(p.at(x, y, c));
                    // All three channels have to equal the key; a pixel that shares one or two of
                    // them stays opaque.
                    rgba[3] = p.kind.keyed && p.at(x, y, 0) == p.key[0] &&
                                      p.at(x, y, 1) == p.key[1] && p.at(x, y, 2) == p.key[2]
                                  ? 0
                                  : 255;
                    break;
                case 3: {
                    const unsigned i = p.at(x, y, 0);
                    for (int c = 0; c < 3; ++c) rgba[c] = p.palette[3 * i + c];
                    // The alpha list may be shorter than the palette, and an unkeyed picture has
                    // an empty one, which makes every index opaque.
                    rgba[3] = i < p.alphas.size() ? p.alphas[i] : 255;
                    break;
                }
                case 4:
                    rgba[0] = rgba[1] = rgba[2] = eight(p.at(x, y, 0));
                    rgba[3] = eight(p.at(x, y, 1));
                    break;
                default:
                    for (int c = 0; c < 4; ++c) rgba[c] = eight(p.at(x, y, c));
            }
            out.insert(out.end(), rgba, rgba + 4);
        }
    return out;
}

// Appends the number with its high byte first, the order PNG uses for all its integers: 13 becomes
// 0, 0, 0, 13.
void be32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

// Appends length, type, data and checksum. The length counts the data alone, while the checksum
// covers type and data, hence the 4 added there. An empty chunk thus takes 12 bytes, which the
// tests below use to find their offsets.
void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    be32(out, uint32_t(data.size()));
    // An offset rather than a pointer, since the inserts that follow may move the vector's
    // storage.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    be32(out, uint32_t(crc32(0, out.data() + start, uInt(data.size() + 4))));
}

// The value a row filter subtracts from a byte, where a is the byte one pixel to the left, b the
// one above and c the one above a. The sums are done in int, so the average of 200 and 100 is 150
// and no carry is lost.
int predictor(int filter, int a, int b, int c) {
    switch (filter) {
        case 1:
            return a;
        case 2:
            return b;
        case 3:
            return (a + b) / 2;
        case 4: {
            // Filter 4 picks the neighbour nearest to a + b - c, and ties go to a, then b. With a
            // = 10, b = 20, c = 12 the estimate is 18, the distances are 8, 2 and 6, and b is
            // taken.
            const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b),
                      pc = std::abs(p - c);
            return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        }
        default:
            return 0;
    }
}

// The raw rows of the image data: each pass (one when not interlaced), each row packed at
// the picture's depth and filtered with the next filter of a cycle through all five.
std::vector<uint8_t> filteredRows(const Picture& p) {
    // A pass takes the pixels from (x0, y0) on, in steps of dx and dy.
    struct Pass {
        int x0, y0, dx, dy;
    };
    // The seven interlace passes together visit each pixel once. In a 13x11 picture the first
    // takes x = 0 and 8 on rows 0 and 8, four pixels in all.
    const std::vector<Pass> passes =
        p.interlaced ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                         {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                     : std::vector<Pass>{{0, 0, 1, 1}};
    const int channels = channelsOf(p.kind.colour), depth = p.kind.depth;
    // The distance in bytes to the same byte of the pixel on the left: 6 for 16-bit RGB. Pixels
    // smaller than a byte would give 0, and the filters then use the previous byte instead.
    const int step = std::max(1, channels * depth / 8);
    std::vector<uint8_t> out;
    // Runs on from pass to pass, so the short passes of an interlaced picture do not all begin
    // with filter 0.
    int filter = 0;
    for (const Pass& pass : passes) {
        // Starts afresh for each pass, because rows of different passes differ in length; the
        // first row of a pass is predicted from zeros.
        std::vector<uint8_t> above;
        for (int y = pass.y0; y < p.height; y += pass.dy) {
            std::vector<uint8_t> row;
            int bits = 0;
            for (int x = pass.x0; x < p.width; x += pass.dx)
                for (int c = 0; c < channels; ++c) {
                    const unsigned v = p.at(x, y, c);
                    if (depth == 16) {
                        row.push_back(uint8_t(v >> 8));
                        row.push_back(uint8_t(v));
                    } else if (depth == 8) {
                        row.push_back(uint8_t(v));
                    } else {
                        // Samples fill a byte from its high end: 2-bit ones are shifted by 6, 4, 2
                        // and 0. A new byte starts at zero, so the unused end of a row stays zero;
                        // 13 one-bit pixels take two bytes and leave three bits over.
                        if (bits % 8 == 0) row.push_back(0);
                        row.back() |= uint8_t(v << (8 - depth - bits % 8));
                        bits += depth;
                    }
                }
            // Only missing columns need this test, as a pass that begins below the last row never
            // enters the loop. Skipping here also leaves the filter cycle where it was.
            if (row.empty()) continue;  // an empty pass has no rows at all
            if (above.empty()) above.assign(row.size(), 0);
            out.push_back(uint8_t(filter));
            for (std::size_t i = 0; i < row.size(); ++i) {
                // The neighbours are unfiltered bytes from row and above, not the differences
                // already in out, since the reader predicts from bytes it has restored. The
                // difference wraps modulo 256: 3 - 10 is stored as 249, and 249 + 10 gives 3
                // again.
                const int a = i >= std::size_t(step) ? row[i - step] : 0;
                const int c = i >= std::size_t(step) ? above[i - step] : 0;
                out.push_back(uint8_t(row[i] - predictor(filter, a, above[i], c)));
            }
            above = row;
            filter = (filter + 1) % 5;
        }
    }
    return out;
}

// Packs the rows into one zlib stream. The length goes into compress2 as the room available, which
// compressBound makes large enough, and comes back as the bytes written, to which the vector is
// then cut.
std::vector<uint8_t> deflated(const std::vector<uint8_t>& raw) {
    std::vector<uint8_t> packed(compressBound(uLong(raw.size())));
    uLongf length = uLongf(packed.size());
    compress2(packed.data(), &length, raw.data(), uLong(raw.size()), 9);
    packed.resize(length);
    return packed;
}

// The 13 data bytes of the header chunk; the two zeros are the compression and filter methods.
// Nothing is checked here, so the refusal test can ask for impossible combinations.
std::vector<uint8_t> header(int width, int height, int depth, int colour, int interlace) {
    std::vector<uint8_t> h;
    be32(h, uint32_t(width));
    be32(h, uint32_t(height));
    h.insert(h.end(), {uint8_t(depth), uint8_t(colour), 0, 0, uint8_t(interlace)});
    return h;
}

// The file: signature, header, palette and transparency, the image data split into chunks
// of seven bytes (the first of one, so even the stream's header spans two), the end.
std::vector<uint8_t> encode(const Picture& p, const std::vector<uint8_t>& stream) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Comes right after the 8 signature bytes, so its data starts at byte 16, its checksum at 29
    // and the next chunk at 33. The refusal test patches files at these offsets.
    chunk(out, "IHDR",
          header(p.width, p.height, p.kind.depth, p.kind.colour, p.interlaced ? 1 : 0));
    // Goes by the palette's contents and not the colour type, so a palette picture whose palette
    // was cleared is written without the chunk.
    if (!p.palette.empty()) chunk(out, "PLTE", p.palette);
    if (p.kind.colour == 3 && !p.alphas.empty()) chunk(out, "tRNS", p.alphas);
    if (p.kind.colour != 3 && p.kind.keyed) {
        // Two bytes for each channel at any depth, high byte first: the 8-bit key 200 is written
        // as 0, 200.
        std::vector<uint8_t> key;
        for (int c = 0; c < channelsOf(p.kind.colour); ++c)
            key.insert(key.end(), {uint8_t(p.key[c] >> 8), uint8_t(p.key[c])});
        chunk(out, "tRNS", key);
    }
    // A stream of 20 bytes is cut into 1, 7, 7 and 5. The reader must therefore join the data of
    // all these chunks before it can unpack anything.
    for (std::size_t at = 0; at < stream.size();) {
        const std::size_t n = std::min<std::size_t>(at == 0 ? 1 : 7, stream.size() - at);
        chunk(out, "IDAT", std::vector<uint8_t>(stream.begin() + at, stream.begin() + at + n));
        at += n;
    }
    chunk(out, "IEND", {});
    return out;
}

// SDL_image's pixels for the same bytes, as RGBA8 rows; empty when it refuses them.
std::vector<uint8_t> sdlImagePixels(const std::vector<uint8_t>& bytes) {
    const eng::ImageFunctions* img = eng::ImageFunctions::get();
    // A missing SDL_image looks the same as a refused file, so the first test asserts that the
    // library is there before it compares.
    if (!img) return {};
    SDL_Surface* loaded =
        img->LoadTyped_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1, "PNG");
    // RGBA32 means the bytes R, G, B, A in memory order on any machine, which is the layout the
    // decoder's output is compared in.
    SDL_Surface* rgba =
        loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    std::vector<uint8_t> out;
    if (rgba)
        for (int y = 0; y < rgba->h; ++y) {
            // Rows are copied one at a time because a surface's pitch may be larger than width *
            // 4.
            const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
            out.insert(out.end(), row, row + rgba->w * 4);
        }
    // Both calls accept null, so a failed load or conversion needs no branch of its own.
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
    return out;
}

// The rows keep to pairs PNG allows: depths below 8 for grey and palette alone, and no 16-bit
// palette.
const Kind kKinds[] = {
    {"grey 1-bit", 0, 1, false},
    {"grey 2-bit", 0, 2, false},
    {"grey 4-bit", 0, 4, false},
    {"grey 8-bit", 0, 8, false},
    {"grey 16-bit", 0, 16, false},
    {"grey 8-bit keyed", 0, 8, true},
    {"grey 2-bit keyed", 0, 2, true},
    {"grey 16-bit keyed", 0, 16, true},
    {"RGB 8-bit", 2, 8, false},
    {"RGB 16-bit", 2, 16, false},
    {"RGB 8-bit keyed", 2, 8, true},
    {"RGB 16-bit keyed", 2, 16, true},
    {"palette 1-bit", 3, 1, false},
    {"palette 2-bit", 3, 2, true},
    {"palette 4-bit", 3, 4, false},
    {"palette 8-bit", 3, 8, true},
    {"grey and alpha 8-bit", 4, 8, false},
    {"grey and alpha 16-bit", 4, 16, false},
    {"RGBA 8-bit", 6, 8, false},
    {"RGBA 16-bit", 6, 16, false},
};

TEST(Png, EveryKindOfPictureGivesItsPixelsAsSdlImageDoes) {
    ASSERT_NE(eng::ImageFunctions::get(), nullptr) << "SDL_image is the reference";
    // 13x11 reaches all seven interlace passes and ends rows inside a byte at small depths. 1x1
    // fills the first pass only, 3x2 only passes 1, 4, 6 and 7, and 64x3 has rows of whole bytes
    // at every depth.
    const struct { int width, height; } sizes[] = {{13, 11}, {1, 1}, {3, 2}, {64, 3}};
    for (const Kind& kind : kKinds)
        for (const auto& size : sizes)
            for (bool interlaced : {false, true}) {
                SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(size.width) + "x" +
                             std::to_string(size.height) + (interlaced ? " interlaced" : ""));
                const Picture p = makePicture(kind, size.width, size.height, interlaced);
                // Filter, deflate, then cut into chunks: the decoder has to undo these in the
                // opposite order.
                const std::vector<uint8_t> bytes = encode(p, deflated(filteredRows(p)));
                int w = 0, h = 0;
                std::vector<uint8_t> rgba;
                std::string why;
                ASSERT_TRUE(eng::png::decode(bytes.data(), bytes.size(), w, h, rgba, why)) << why;
                EXPECT_EQ(w, size.width);
                EXPECT_EQ(h, size.height);
                EXPECT_EQ(rgba, expectedPixels(p));
                // SDL_image gets two kinds wrong: grey with a transparent colour (libpng
                // hands it grey and alpha, which it takes for another layout) and an RGB
                // transparent colour of 16 bits (matched by its low bytes).
                const bool sdlImageRight =
                    !(kind.keyed && (kind.colour == 0 || (kind.colour == 2 && kind.depth == 16)));
                // Keyed palettes and keyed 8-bit RGB are still compared with SDL_image. The four
                // kinds left out rest on expectedPixels alone.
                if (sdlImageRight) {
                    EXPECT_EQ(rgba, sdlImagePixels(bytes));
                }
            }
}

TEST(Png, EveryShippedPictureDecodesAsSdlImageDecodesIt) {
    const std::filesystem::path root = std::filesystem::path(VEG_RESOURCES_DIR);
    if (!std::filesystem::exists(root)) GTEST_SKIP() << "the resources are not built";
    int pictures = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".png") continue;
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        std::string why;
        ASSERT_TRUE(eng::png::decode(bytes.data(), bytes.size(), w, h, rgba, why)) << why;
        // If SDL_image refuses the file its pixels come back empty, so the comparison fails and
        // the file is not passed over.
        EXPECT_TRUE(rgba == sdlImagePixels(bytes));
        ++pictures;
    }
    // Without this a folder holding no pictures would pass, as the loop would have compared
    // nothing.
    EXPECT_GT(pictures, 10);
}

TEST(Png, APictureThatBreaksTheFormatIsRefusedWithTheReason) {
    const Picture rgba = makePicture({"RGBA", 6, 8, false}, 5, 4, false);
    // Each row is a filter byte and 5 * 4 bytes of pixels, so the four rows make 84 bytes. The cut
    // at 30 below leaves one whole row and part of the second.
    const std::vector<uint8_t> rows = filteredRows(rgba);
    std::vector<uint8_t> unknownFilter = rows;
    // Byte 0 is the first row's filter, and only 0 to 4 exist.
    unknownFilter[0] = 5;
    std::vector<uint8_t> badStreamHeader = deflated(rows);
    badStreamHeader[0] = 0x79;  // a window zlib has no such size for
    std::vector<uint8_t> garbage = deflated(rows);
    // The first two bytes are the zlib header and stay as they were, so the stream opens properly
    // and fails in its deflate data.
    for (std::size_t i = 2; i < garbage.size(); ++i) garbage[i] = uint8_t(0xff - i);
    // Replaces the 13 header bytes in a good file and computes the checksum anew over the 17 bytes
    // of type and data. With the old checksum the file could be refused for that, and not for the
    // header value under test.
    auto withHeader = [&](std::vector<uint8_t> h) {
        std::vector<uint8_t> bytes = encode(rgba, deflated(rows));
        std::copy(h.begin(), h.end(), bytes.begin() + 16);
        const uint32_t crc = uint32_t(crc32(0, bytes.data() + 12, 17));
        for (int i = 0; i < 4; ++i) bytes[29 + i] = uint8_t(crc >> (24 - 8 * i));
        return bytes;
    };
    const Picture palette = makePicture({"palette", 3, 4, false}, 5, 4, false);
    Picture noPalette = palette;
    noPalette.palette.clear();
    std::vector<uint8_t> lateFile = encode(palette, deflated(filteredRows(palette)));
    {
        // Move the palette chunk (at 33, after the header) behind the image data.
        const std::size_t length = 12 + 3 * 16;
        // The chunk is 12 bytes of framing and 16 colours of 3 bytes, 60 in all. It moves with its
        // own checksum, so its place is the only thing wrong.
        std::vector<uint8_t> plte(lateFile.begin() + 33, lateFile.begin() + 33 + length);
        lateFile.erase(lateFile.begin() + 33, lateFile.begin() + 33 + length);
        // The last 12 bytes are the empty end chunk; inserting before them puts the palette after
        // all the image data.
        lateFile.insert(lateFile.end() - 12, plte.begin(), plte.end());
    }
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* why;
    } cases[] = {
        {"rows cut short", encode(rgba, deflated({rows.begin(), rows.begin() + 30})),
         "its image data is cut short"},
        {"a filter past the fifth", encode(rgba, deflated(unknownFilter)),
         "a row has an unknown filter"},
        {"no zlib stream", encode(rgba, badStreamHeader), "its image data is no zlib stream"},
        {"damaged deflate data", encode(rgba, garbage), "its image data is damaged"},
        {"RGB of four bits", withHeader(header(5, 4, 4, 2, 0)),
         "its header's colour type and bit depth are not PNG's"},
        {"colour type 5", withHeader(header(5, 4, 8, 5, 0)),
         "its header's colour type and bit depth are not PNG's"},
        {"no width", withHeader(header(0, 4, 8, 6, 0)), "its header gives no size"},
        {"interlace method 2", withHeader(header(5, 4, 8, 6, 2)),
         "its header names an unknown compression, filter or interlace method"},
        {"palette colours without a palette", encode(noPalette, deflated(filteredRows(palette))),
         "it has palette colours and no palette"},
        {"the palette after the image data", lateFile,
         "its palette or transparency comes after the image data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int w = 0, h = 0;
        std::vector<uint8_t> out;
        std::string why;
        // A refusal has to hand out neither pixels nor a size, even where the header was good and
        // the fault lies further on in the image data.
        EXPECT_FALSE(eng::png::decode(c.bytes.data(), c.bytes.size(), w, h, out, why));
        EXPECT_EQ(why, c.why);
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(w, 0);
        EXPECT_EQ(h, 0);
    }
}

// Bytes after the end chunk are never checked, so they must not reach the picture: a header
// there would give it a size nobody checked, and a few stray bytes would be read as a chunk.
TEST(Png, WhatFollowsTheEndChunkIsNoPartOfThePicture) {
    const Picture p = makePicture({"RGBA", 6, 8, false}, 5, 4, false);
    const std::vector<uint8_t> file = encode(p, deflated(filteredRows(p)));
    std::vector<uint8_t> secondHeader = file;
    // Well formed and with a right checksum, so only its place after the end chunk tells the
    // decoder to ignore it.
    chunk(secondHeader, "IHDR", header(500, 400, 8, 6, 0));
    std::vector<uint8_t> strayBytes = file;
    // Three bytes are too few even for a chunk's length field.
    strayBytes.insert(strayBytes.end(), {'I', 'D', 'A'});
    for (const auto* bytes : {&secondHeader, &strayBytes}) {
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        std::string why;
        ASSERT_TRUE(eng::png::decode(bytes->data(), bytes->size(), w, h, rgba, why)) << why;
        EXPECT_EQ(w, 5);
        EXPECT_EQ(h, 4);
        EXPECT_EQ(rgba, expectedPixels(p));
    }
}

}  // namespace
