// SharedLibrary: SDL's portable loader (dlopen on the desktop), and the one line that says
// what is missing and what the game does without it.
#include "engine/SharedLibrary.h"

#include <SDL.h>

#include "engine/Log.h"

namespace eng {

SharedLibrary::SharedLibrary(const std::string& soname, const char* tag, const char* without)
    : soname_(soname), tag_(tag), without_(without) {
    handle_ = SDL_LoadObject(soname_.c_str());
    if (!handle_)
        ENG_LOG("%s: cannot open %s (%s); %s", tag_, soname_.c_str(), SDL_GetError(), without_);
}

SharedLibrary::~SharedLibrary() {
    if (handle_ && !kept_) SDL_UnloadObject(handle_);
}

void* SharedLibrary::address(const char* name) {
    if (!handle_) return nullptr;
    void* fn = SDL_LoadFunction(handle_, name);
    if (!fn) {
        ENG_LOG("%s: %s has no %s (an older release?); %s", tag_, soname_.c_str(), name, without_);
        SDL_UnloadObject(handle_);
        handle_ = nullptr;
    }
    return fn;
}

}  // namespace eng
