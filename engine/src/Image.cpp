// Image: RGBA8 pictures decoded and saved through SDL_image (PNG, JPEG).
#include "engine/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>

#include "engine/Log.h"

namespace eng {

Image::Image(int width, int height)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      pixels_(std::size_t(width_) * height_ * 4, 0) {}

namespace {
// Takes ownership of `loaded`; converts it to RGBA8 rows.
bool fromSurface(SDL_Surface* loaded, const std::string& what, int& w, int& h,
                 std::vector<uint8_t>& pixels) {
    if (!loaded) {
        Log::print("Image: cannot decode %s: %s", what.c_str(), IMG_GetError());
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
    SDL_RWops* rw = SDL_RWFromFile(fullPath.c_str(), "rb");
    if (!rw) {
        Log::print("Image: cannot open %s", fullPath.c_str());
        return false;
    }
    return fromSurface(IMG_Load_RW(rw, 1), fullPath, width_, height_, pixels_);
}

bool Image::initWithData(const uint8_t* data, std::size_t size) {
    if (!data || size == 0 || size > 0x7fffffff) {
        Log::print("Image: no picture data to decode");
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    return fromSurface(rw ? IMG_Load_RW(rw, 1) : nullptr, "picture data", width_, height_, pixels_);
}

void Image::initWithPixels(int width, int height, std::vector<uint8_t> rgba) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    pixels_ = std::move(rgba);
    pixels_.resize(std::size_t(width_) * height_ * 4, 0);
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
    int rc = format == ImageFormat::JPEG ? IMG_SaveJPG(s, path.c_str(), jpegQuality)
                                         : IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        Log::print("Image: cannot save %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace eng
