// PVR: reading and writing PowerVR textures with RGBA8888 pixels, plain (.pvr, header
// version 2 or 3) or zlib-compressed in a CCZ wrapper (.pvr.ccz). The CCZ header is 16
// bytes, big-endian: "CCZ!", u16 compression type (0 = zlib), u16 version, u32 reserved,
// u32 uncompressed length; zlib data follows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Image.h"

namespace eng {

class PVR {
  public:
    // Decodes a .pvr.ccz or .pvr held in memory; false and a log line naming `what` when
    // the data is damaged, truncated or not RGBA8888.
    static bool decode(const uint8_t* data, std::size_t size, Image& out,
                       const std::string& what = "pvr");
    static bool loadFile(const std::string& fullPath, Image& out);
    // The size its header gives, checked as decode checks it, without inflating or copying
    // the pixels (whose damage goes unseen); false and a log line when the header is bad.
    static bool sizeOf(const uint8_t* data, std::size_t size, uint32_t& width, uint32_t& height,
                       const std::string& what = "pvr");

    // PVR v3 with RGBA8888 pixels, no metadata.
    static std::vector<uint8_t> encodePVR3(const Image& image);
    // The same, zlib-compressed in a CCZ wrapper.
    static std::vector<uint8_t> encodeCCZ(const Image& image);
    static bool saveCCZ(const std::string& path, const Image& image);

    // Uncompressed sizes above this are refused (a damaged header must not exhaust memory).
    static constexpr uint32_t kMaxUncompressed = 64u << 20;
};

}  // namespace eng
