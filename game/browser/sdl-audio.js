// SDL's audio calls these helpers of emscripten's own library, which its port would pull in:
// it resumes the browser's audio context on the first touch.
mergeInto(LibraryManager.library, {
  quadrazo_keep_sdl_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  quadrazo_keep_sdl_helpers: function () {},
});
