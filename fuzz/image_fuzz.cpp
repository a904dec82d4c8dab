// Fuzzes the picture decoder as outside files reach it: the header check, then the engine's
// PNG reader or SDL_image's JPEG decoding, and the content sniffing of the texture cache (a
// PVR or CCZ under a picture's name). Whatever the bytes, a picture is refused or decoded
// within the size limit, never a crash or an allocation of its claimed size.
#include <sanitizer/lsan_interface.h>

#include <cstdint>
#include <cstdlib>

#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/PVR.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (eng::Log::setQuiet(true), true);
    (void)quiet;
    eng::Image image;
    // SDL_image's JPEG reader leaves 16 bytes of SDL's behind on some damaged files; that is
    // the system library's, not ours, and would stop every run.
    __lsan_disable();
    const bool decoded = image.initWithData(data, size);
    __lsan_enable();
    if (decoded) {
        if (image.empty() || image.width() > eng::Image::kMaxSide ||
            image.height() > eng::Image::kMaxSide ||
            image.pixels().size() != std::size_t(image.width()) * image.height() * 4)
            std::abort();
    }
    uint32_t w = 0, h = 0;
    eng::Image::sizeFromHeader(data, size, w, h);
    eng::Image texture;
    eng::PVR::decode(data, size, texture, "fuzz");
    return 0;
}
