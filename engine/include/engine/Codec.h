// Codec: the byte encodings outside data comes in: base64 and zlib/gzip streams.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng::codec {

// Decodes base64, skipping whitespace; false on any other character outside the alphabet.
bool base64Decode(const std::string& text, std::vector<uint8_t>& out);
std::string base64Encode(const uint8_t* data, std::size_t size);

// Inflates a zlib or gzip stream (detected by its header); false when it is damaged or
// would grow beyond `maxSize` bytes.
bool inflate(const uint8_t* data, std::size_t size, std::vector<uint8_t>& out,
             std::size_t maxSize = 64u << 20);
// The first `want` bytes of a zlib or gzip stream (fewer when it ends sooner), inflating
// no more than that: for reading a header before committing to the whole. False when
// nothing could be inflated.
bool inflatePrefix(const uint8_t* data, std::size_t size, std::vector<uint8_t>& out,
                   std::size_t want);
// zlib stream (gzip = false) or gzip member (gzip = true).
std::vector<uint8_t> deflate(const uint8_t* data, std::size_t size, bool gzip = false);

}  // namespace eng::codec
