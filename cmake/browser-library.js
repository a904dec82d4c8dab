// Helpers of emscripten's that SDL's browser sound calls without declaring them; naming them
// as dependencies of this one entry links them in.
mergeInto(LibraryManager.library, {
  veg_sdl_audio_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  veg_sdl_audio_helpers: function() {},
});
