// ImageFunctions: the functions of SDL_image pictures are decoded and saved with, as one
// table. On the desktop SDL_image is opened when the first picture is decoded (or ahead of
// that, on a worker, by Image::openDecoder), so start-up does not wait for it and the
// dozen format libraries it pulls in; where the build links it (the browser, the phone) the
// table holds the linked functions.
#pragma once

#include <SDL_image.h>

#include <string>

namespace eng {

// IMG_<name> for each name; IMG_GetError is SDL_GetError.
#define VEG_IMAGE_FUNCTIONS(X) X(LoadTyped_RW) X(SavePNG) X(SaveJPG)

struct ImageFunctions {
#define VEG_IMAGE_POINTER(name) decltype(&::IMG_##name) name = nullptr;
    VEG_IMAGE_FUNCTIONS(VEG_IMAGE_POINTER)
#undef VEG_IMAGE_POINTER

    // Debian's (and most desktops') name of the release the game is built against.
    static constexpr const char* kLibrary = "libSDL2_image-2.0.so.0";
    // The table, opening `library` on the first call for it; null (and one log line, the
    // first time) when it cannot be opened: pictures then cannot be decoded. Any thread.
    static const ImageFunctions* get(const std::string& library = kLibrary);
};

}  // namespace eng
