// Image: an RGBA8 picture in memory (rows top to bottom, four bytes a pixel, straight
// alpha), decoded from PNG or JPEG (or the baseline TIFF particle designers embed) and saved
// as PNG or JPEG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

enum class ImageFormat { PNG, JPEG };

class Image {
  public:
    Image() = default;
    Image(int width, int height);  // transparent black

    // Decodes PNG (our own reader) or JPEG (SDL_image); false and a log line on failure.
    bool initWithFile(const std::string& fullPath);
    bool initWithData(const uint8_t* data, std::size_t size);
    void initWithPixels(int width, int height, std::vector<uint8_t> rgba);
    // A size and no pixels (pixels() is empty): a picture nothing will draw, whose pixels
    // were never decoded.
    void initSizeOnly(int width, int height);

    // Writes the picture; false and a log line when it cannot be written.
    bool saveToFile(const std::string& path, ImageFormat format, int jpegQuality = 90) const;
    // PNG when the name ends in .png, JPEG for .jpg/.jpeg (any case); otherwise PNG.
    static ImageFormat formatForPath(const std::string& path);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    std::vector<uint8_t>& pixels() { return pixels_; }
    const uint8_t* pixelAt(int x, int y) const {
        return &pixels_[(std::size_t(y) * width_ + x) * 4];
    }

    // Largest side accepted from outside data; bigger pictures are refused.
    static constexpr int kMaxSide = 8192;
    // And the most pixels: a long thin picture is fine, a square of the largest side is not
    // (a few kilobytes of file would cost a quarter of a gigabyte and seconds to decode).
    static constexpr uint64_t kMaxPixels = 4096ull * 4096ull;
    // Whether a picture of this size may be decoded (both limits above, and not empty).
    static constexpr bool sizeAccepted(uint32_t width, uint32_t height) {
        return width > 0 && height > 0 && width <= uint32_t(kMaxSide) &&
               height <= uint32_t(kMaxSide) && uint64_t(width) * height <= kMaxPixels;
    }
    // The size a PNG, JPEG or TIFF says it has, read from its header without decoding anything;
    // false when the data is neither (or the header is cut short).
    static bool sizeFromHeader(const uint8_t* data, std::size_t size, uint32_t& width,
                               uint32_t& height);

  private:
    bool decode(const uint8_t* data, std::size_t size, const std::string& what);

    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace eng
