// FontFunctions: the functions of SDL_ttf labels call, as one table. On the desktop SDL_ttf
// is opened when the first label is laid out (engine/SharedLibrary.h), so a start-up that
// shows no text yet (the logo) does not load it and the font libraries it pulls in; where the
// build links it (the browser, the phone) the table holds the linked functions.
#pragma once

#include <SDL_ttf.h>

#include <string>

namespace eng {

// TTF_<name> for each name; TTF_GetError is SDL_GetError.
// clang-format off
#define VEG_FONT_FUNCTIONS(X)                                                              \
    X(Init) X(Quit) X(OpenFontRW) X(CloseFont) X(GlyphIsProvided32) X(SizeUTF8)            \
    X(FontLineSkip) X(FontAscent) X(RenderUTF8_Blended)
// clang-format on

struct FontFunctions {
#define VEG_FONT_POINTER(name) decltype(&::TTF_##name) name = nullptr;
    VEG_FONT_FUNCTIONS(VEG_FONT_POINTER)
#undef VEG_FONT_POINTER

    // Debian's (and most desktops') name of the release the game is built against.
    static constexpr const char* kLibrary = "libSDL2_ttf-2.0.so.0";
    // The table, opening `library` on the first call for it; null (and one log line, the
    // first time) when it cannot be opened: labels then draw no text. Any thread.
    static const FontFunctions* get(const std::string& library = kLibrary);
};

}  // namespace eng
