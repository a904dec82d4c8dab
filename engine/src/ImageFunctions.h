// ImageFunctions: the functions of SDL_image JPEG pictures are decoded and pictures saved
// with, as one table (PNG files are read by the engine's own reader). On the desktop SDL_image
// is opened when the first JPEG is decoded or a picture saved, so a run that does neither never
// loads it and the dozen format libraries it pulls in; where the build links it (the browser,
// the phone) the table holds the linked functions.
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
