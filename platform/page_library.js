// The page's side of platform/page.cpp: what the game tells the page that hosts it (see
// dist/web). SDL's sound needs dynCall, and resumes the browser's audio on the first gesture.
mergeInto(LibraryManager.library, {
  giftfall_page_saved__deps: ['$autoResumeAudioContext', '$dynCall'],
  giftfall_page_saved: function () {
    if (Module['giftfallSaved']) Module['giftfallSaved']();
  },
  giftfall_page_ended: function (code) {
    if (Module['giftfallEnded']) Module['giftfallEnded'](code);
  },
});
