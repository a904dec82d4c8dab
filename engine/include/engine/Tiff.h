// Tiff: reads the baseline TIFF pictures that particle designers embed in their lists
// (the first picture of the file: 8-bit grey or RGB, with or without alpha, in strips,
// uncompressed or PackBits) into RGBA8 rows with straight alpha. Anything else is refused
// with the reason, never guessed at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng::tiff {

// "II*\0" or "MM\0*".
bool isTiff(const uint8_t* data, std::size_t size);

// The size the first picture's directory states; false when the data is no TIFF or the
// directory is cut short. Nothing is decoded.
bool sizeOf(const uint8_t* data, std::size_t size, uint32_t& width, uint32_t& height);

// Decodes the first picture into `rgba` (width * height * 4 bytes). The caller checks the
// size first (sizeOf); false with `why` set when the file is damaged or of a kind not read.
bool decode(const uint8_t* data, std::size_t size, int& width, int& height,
            std::vector<uint8_t>& rgba, std::string& why);

}  // namespace eng::tiff
