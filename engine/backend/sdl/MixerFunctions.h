// MixerFunctions: the functions of SDL_mixer the game calls, as one table. On the desktop
// SDL_mixer is opened when the sound device is first opened (engine/SharedLibrary.h), so a
// headless run never loads it and its dozen codec libraries; where the build links it (the
// browser, the phone) the table holds the linked functions.
#pragma once

#include <SDL_mixer.h>

#include <string>

namespace eng {

// Mix_<name> for each name; Mix_GetError is SDL_GetError, and the mixer's convenience macros
// (Mix_LoadWAV, Mix_PlayChannel) are spelt out with the functions below.
// clang-format off
#define VEG_MIXER_FUNCTIONS(X)                                                              \
    X(Init) X(Quit) X(OpenAudio) X(CloseAudio) X(QuerySpec) X(AllocateChannels)             \
    X(ChannelFinished) X(SetPostMix) X(LoadMUS_RW) X(LoadWAV_RW) X(FreeMusic) X(FreeChunk)  \
    X(PlayMusic) X(PauseMusic) X(ResumeMusic) X(HaltMusic) X(RewindMusic) X(VolumeMusic)    \
    X(PlayingMusic) X(PausedMusic) X(PlayChannelTimed) X(HaltChannel) X(Pause) X(Resume)    \
    X(Playing) X(GetChunk) X(Volume)
// clang-format on

struct MixerFunctions {
#define VEG_MIXER_POINTER(name) decltype(&::Mix_##name) name = nullptr;
    VEG_MIXER_FUNCTIONS(VEG_MIXER_POINTER)
#undef VEG_MIXER_POINTER

    // Debian's (and most desktops') name of the release the game is built against.
    static constexpr const char* kLibrary = "libSDL2_mixer-2.0.so.0";
    // The table, opening `library` on the first call for it; null (and one log line, the
    // first time) when it cannot be opened: the game then plays silently. Any thread.
    static const MixerFunctions* get(const std::string& library = kLibrary);
};

}  // namespace eng
