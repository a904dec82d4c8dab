// MixerFunctions: the table filled from the library opened on first use, or from the linked
// functions where the build links SDL_mixer (VEG_LINKED_LIBRARIES).
#include "backend/sdl/MixerFunctions.h"

#include "engine/SharedLibrary.h"

namespace eng {

namespace {
#if VEG_LINKED_LIBRARIES
MixerFunctions linkedFunctions() {
    MixerFunctions f;
#define VEG_MIXER_LINKED(name) f.name = &::Mix_##name;
    VEG_MIXER_FUNCTIONS(VEG_MIXER_LINKED)
#undef VEG_MIXER_LINKED
    return f;
}
#else
bool findFunctions(MixerFunctions& f, SharedLibrary& lib) {
#define VEG_MIXER_FIND(name) &&lib.find(f.name, "Mix_" #name)
    return true VEG_MIXER_FUNCTIONS(VEG_MIXER_FIND);
#undef VEG_MIXER_FIND
}
#endif
}  // namespace

const MixerFunctions* MixerFunctions::get(const std::string& library) {
#if VEG_LINKED_LIBRARIES
    (void)library;
    static const MixerFunctions linked = linkedFunctions();
    return &linked;
#else
    return SharedLibrary::table<MixerFunctions>(library, "audio", "playing silently",
                                                findFunctions);
#endif
}

}  // namespace eng
