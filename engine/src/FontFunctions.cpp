// FontFunctions: the table filled from the library opened on first use, or from the linked
// functions where the build links SDL_ttf (VEG_LINKED_LIBRARIES).
#include "FontFunctions.h"

#include "engine/SharedLibrary.h"

namespace eng {

namespace {
#if VEG_LINKED_LIBRARIES
FontFunctions linkedFunctions() {
    FontFunctions f;
#define VEG_FONT_LINKED(name) f.name = &::TTF_##name;
    VEG_FONT_FUNCTIONS(VEG_FONT_LINKED)
#undef VEG_FONT_LINKED
    return f;
}
#else
bool findFunctions(FontFunctions& f, SharedLibrary& lib) {
#define VEG_FONT_FIND(name) &&lib.find(f.name, "TTF_" #name)
    return true VEG_FONT_FUNCTIONS(VEG_FONT_FIND);
#undef VEG_FONT_FIND
}
#endif
}  // namespace

const FontFunctions* FontFunctions::get(const std::string& library) {
#if VEG_LINKED_LIBRARIES
    (void)library;
    static const FontFunctions linked = linkedFunctions();
    return &linked;
#else
    return SharedLibrary::table<FontFunctions>(library, "Label", "text is not drawn",
                                               findFunctions);
#endif
}

}  // namespace eng
