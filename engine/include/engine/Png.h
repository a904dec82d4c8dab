// Png: reads PNG pictures into RGBA8 rows with straight alpha, with zlib and nothing else
// (no picture library to open, and no second copy of the pixels): every colour type and bit
// depth of the format, interlaced or not, with the transparency chunk. Samples of 16 bits keep
// their high byte; gamma and colour-space chunks are not applied (pictures are drawn as
// stored). A file that is not whole is refused with the reason, never guessed at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng::png {

// The PNG signature.
bool isPng(const uint8_t* data, std::size_t size);

// Decodes the picture into `rgba` (width * height * 4 bytes). The caller checks the size
// first (the header's, see Image::sizeFromHeader); false with `why` set when the file is
// not whole (the header chunk first, then the image data in one run of chunks, then the end
// chunk, every chunk within the data and with a right checksum, not more than a few dozen
// chunks besides the image data) or breaks the format's rules.
bool decode(const uint8_t* data, std::size_t size, int& width, int& height,
            std::vector<uint8_t>& rgba, std::string& why);

// The same into memory the caller hands out once the header is read: `pixelsFor(width,
// height)` returns width * height * 4 bytes to fill, or null. On false, what was handed out
// holds nothing of use.
using PixelsFor = std::function<uint8_t*(int width, int height)>;
bool decodeInto(const uint8_t* data, std::size_t size, const PixelsFor& pixelsFor,
                std::string& why);

}  // namespace eng::png
