// Pieces of the browser build's JavaScript side.
mergeInto(LibraryManager.library, {
  // Helpers of emscripten's that SDL's browser sound calls without declaring them; naming
  // them as dependencies of this one entry links them in.
  veg_sdl_audio_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  veg_sdl_audio_helpers: function() {},

  // fsync. Files live in memory in a browser (and in node's own files in the tests); the
  // writable folder reaches the browser's store through the game's own write-back after each
  // save. emscripten's fsync would instead suspend the program to copy the whole folder out,
  // at every commit of the database and from frames that cannot be suspended.
  fd_sync__sig: 'ii',
  fd_sync: function(fd) {
    return 0;
  },
});
