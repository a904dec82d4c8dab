// Image: RGBA8 pictures. PNG (what the game ships) and the baseline TIFF that particle
// designers embed are read by our own readers; JPEG is decoded, and pictures are saved,
// through SDL_image (opened when first needed, see ImageFunctions.h).
#include "engine/Image.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "ImageFunctions.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Png.h"
#include "engine/Tiff.h"

namespace eng {

Image::Image(int width, int height)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      pixels_(std::size_t(width_) * height_ * 4, 0) {}

namespace {
uint32_t be32at(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// A read-only stream over the picture that never hands out more than its bytes: SDL_image's
// readers do not look at what a read returns, so past the end the decoder would go on with
// whatever its buffer held; it finds zeros there instead.
struct BoundedReader {
    const uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
};

size_t boundedRead(SDL_RWops* rw, void* out, size_t each, size_t count) {
    auto* r = static_cast<BoundedReader*>(rw->hidden.unknown.data1);
    const std::size_t wanted = each * count;
    const std::size_t n = std::min(wanted, r->size - r->at);
    std::memcpy(out, r->data + r->at, n);
    std::memset(static_cast<uint8_t*>(out) + n, 0, wanted - n);
    r->at += n;
    return each ? n / each : 0;
}

Sint64 boundedSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    auto* r = static_cast<BoundedReader*>(rw->hidden.unknown.data1);
    const Sint64 base = whence == RW_SEEK_SET   ? 0
                        : whence == RW_SEEK_CUR ? Sint64(r->at)
                                                : Sint64(r->size);
    const Sint64 to = base + offset;
    if (to < 0 || to > Sint64(r->size)) return SDL_SetError("seek outside the picture");
    r->at = std::size_t(to);
    return to;
}

Sint64 boundedSize(SDL_RWops* rw) {
    return Sint64(static_cast<BoundedReader*>(rw->hidden.unknown.data1)->size);
}

size_t refuseWrite(SDL_RWops*, const void*, size_t, size_t) {
    return 0;
}

int closeReader(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

// Takes ownership of `loaded`; converts it to RGBA8 rows.
bool fromSurface(SDL_Surface* loaded, const std::string& what, int& w, int& h,
                 std::vector<uint8_t>& pixels) {
    if (!loaded) {
        Log::print("Image: cannot decode %s: %s", what.c_str(), SDL_GetError());
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        Log::print("Image: cannot convert %s: %s", what.c_str(), SDL_GetError());
        return false;
    }
    bool ok =
        rgba->w > 0 && rgba->h > 0 && rgba->w <= Image::kMaxSide && rgba->h <= Image::kMaxSide;
    if (ok) {
        w = rgba->w;
        h = rgba->h;
        pixels.resize(std::size_t(w) * h * 4);
        SDL_LockSurface(rgba);
        for (int y = 0; y < h; ++y)
            std::copy_n(static_cast<const uint8_t*>(rgba->pixels) + std::size_t(y) * rgba->pitch,
                        std::size_t(w) * 4, pixels.data() + std::size_t(y) * w * 4);
        SDL_UnlockSurface(rgba);
    } else {
        Log::print("Image: %s is %dx%d, outside the sizes accepted", what.c_str(), rgba->w,
                   rgba->h);
    }
    SDL_FreeSurface(rgba);
    return ok;
}
}  // namespace

bool Image::initWithFile(const std::string& fullPath) {
    std::vector<uint8_t> bytes;
    if (!FileUtils::getInstance()->getFileData(fullPath, bytes)) {
        Log::print("Image: cannot open %s", fullPath.c_str());
        return false;
    }
    return decode(bytes.data(), bytes.size(), fullPath);
}

bool Image::initWithData(const uint8_t* data, std::size_t size) {
    return decode(data, size, "picture data");
}

bool Image::decode(const uint8_t* data, std::size_t size, const std::string& what) {
    if (!data || size == 0 || size > 0x7fffffff) {
        Log::print("Image: no picture data to decode in %s", what.c_str());
        return false;
    }
    // The decoder would allocate the whole picture before anyone could look at its size.
    uint32_t w = 0, h = 0;
    if (sizeFromHeader(data, size, w, h) && !sizeAccepted(w, h)) {
        Log::print("Image: %s is %ux%u, outside the sizes accepted; not decoded", what.c_str(), w,
                   h);
        return false;
    }
    if (tiff::isTiff(data, size)) {
        std::string why;
        if (tiff::decode(data, size, width_, height_, pixels_, why)) return true;
        Log::print("Image: cannot decode the TIFF %s: %s", what.c_str(), why.c_str());
        return false;
    }
    // Only the two formats the game ships go to the decoder: SDL_image would also try every
    // other format it knows on outside bytes (and its SVG reader leaks on some).
    static const uint8_t kPng[4] = {0x89, 'P', 'N', 'G'};
    const char* type = size >= 4 && std::equal(kPng, kPng + 4, data) ? "PNG"
                       : size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF
                           ? "JPG"
                           : nullptr;
    if (!type) {
        Log::print("Image: %s is neither PNG nor JPEG", what.c_str());
        return false;
    }
    if (type[0] == 'P') {
        std::string why;
        if (png::decode(data, size, width_, height_, pixels_, why)) return true;
        Log::print("Image: %s is a damaged PNG (%s)", what.c_str(), why.c_str());
        return false;
    }
    BoundedReader reader{data, size};
    SDL_RWops* rw = SDL_AllocRW();
    if (rw) {
        rw->type = SDL_RWOPS_UNKNOWN;
        rw->size = boundedSize;
        rw->seek = boundedSeek;
        rw->read = boundedRead;
        rw->write = refuseWrite;
        rw->close = closeReader;
        rw->hidden.unknown.data1 = &reader;
    }
    const ImageFunctions* img = ImageFunctions::get();
    if (!img) {
        if (rw) SDL_FreeRW(rw);
        Log::print("Image: cannot decode %s: no picture library", what.c_str());
        return false;
    }
    return fromSurface(rw ? img->LoadTyped_RW(rw, 1, type) : nullptr, what, width_, height_,
                       pixels_);
}

bool Image::sizeFromHeader(const uint8_t* data, std::size_t size, uint32_t& width,
                           uint32_t& height) {
    if (!data) return false;
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size >= 24 && std::equal(kPng, kPng + 8, data) &&
        std::equal(data + 12, data + 16, "IHDR")) {
        width = be32at(data + 16);
        height = be32at(data + 20);
        return true;
    }
    if (size >= 4 && data[0] == 0xFF && data[1] == 0xD8) {
        // Markers up to the first start of frame, whose header holds the size.
        std::size_t at = 2;
        while (at + 4 <= size) {
            if (data[at] != 0xFF) return false;
            const uint8_t marker = data[at + 1];
            if (marker == 0xFF) {  // fill byte
                ++at;
                continue;
            }
            if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
                at += 2;
                continue;
            }
            const std::size_t length = std::size_t(data[at + 2]) << 8 | data[at + 3];
            const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 &&
                               marker != 0xC8 && marker != 0xCC;
            if (frame) {
                if (at + 9 > size || length < 7) return false;
                height = uint32_t(data[at + 5]) << 8 | data[at + 6];
                width = uint32_t(data[at + 7]) << 8 | data[at + 8];
                return true;
            }
            if (marker == 0xD9 || marker == 0xDA || length < 2) return false;
            at += 2 + length;
        }
    }
    return tiff::sizeOf(data, size, width, height);
}

void Image::initWithPixels(int width, int height, std::vector<uint8_t> rgba) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    pixels_ = std::move(rgba);
    pixels_.resize(std::size_t(width_) * height_ * 4, 0);
}

void Image::initSizeOnly(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    pixels_.clear();
}

ImageFormat Image::formatForPath(const std::string& path) {
    std::string lower(path);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    auto endsWith = [&](const char* s) {
        std::string e(s);
        return lower.size() >= e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0;
    };
    return endsWith(".jpg") || endsWith(".jpeg") ? ImageFormat::JPEG : ImageFormat::PNG;
}

bool Image::saveToFile(const std::string& path, ImageFormat format, int jpegQuality) const {
    if (empty()) {
        Log::print("Image: nothing to save to %s", path.c_str());
        return false;
    }
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels_.data()), width_, height_,
                                           32, width_ * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        Log::print("Image: cannot save %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    int rc = SDL_SetError("no picture library");
    if (const ImageFunctions* img = ImageFunctions::get())
        rc = format == ImageFormat::JPEG ? img->SaveJPG(s, path.c_str(), jpegQuality)
                                         : img->SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        Log::print("Image: cannot save %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace eng
