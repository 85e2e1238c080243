// The page around the game: its storage, its fingers, its sound and its visibility. Read by
// index.html before rimshot.js, which takes `Module` from here.
'use strict';

(function () {
  const canvas = document.getElementById('canvas');
  const status = document.getElementById('status');
  const storeFolder = '/store';  // where src/app/web_main.cpp keeps the settings store

  function show(text) {
    status.textContent = text;
    status.style.display = text ? 'block' : 'none';
  }

  // Copies of the store folder into the browser's storage (IndexedDB). One at a time: a copy
  // asked for while one runs follows it, so the last state always lands.
  const storage = { copying: false, again: false, copies: 0, failures: 0 };
  function persist() {
    if (storage.copying) {
      storage.again = true;
      return;
    }
    storage.copying = true;
    Module.FS.syncfs(false, function (err) {
      storage.copying = false;
      if (err) {
        storage.failures++;
        console.warn('rimshot: the progress could not be kept in the browser storage: ' + err);
      } else {
        storage.copies++;
      }
      if (storage.again) {
        storage.again = false;
        persist();
      }
    });
  }

  // Touch first. The page neither scrolls nor zooms, and the mouse events a browser makes up
  // after a touch never arrive: a finger counts once.
  const noDefault = function (e) { if (e.cancelable) e.preventDefault(); };
  for (const type of ['touchstart', 'touchmove', 'touchend', 'touchcancel']) {
    document.addEventListener(type, noDefault, { passive: false });
  }
  document.addEventListener('gesturestart', noDefault, { passive: false });
  document.addEventListener('dblclick', noDefault, { passive: false });

  // Browsers start sound only after the user has touched the page: the first touch, click or
  // key resumes the audio the game opened at start.
  function resumeSound() {
    const sdl = Module.SDL2;
    const ctx = sdl && sdl.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
  }
  for (const type of ['touchend', 'pointerup', 'mouseup', 'keydown']) {
    document.addEventListener(type, resumeSound, { capture: true });
  }

  // A hidden page pauses the game and keeps its progress, as a phone does with an app sent away.
  let running = false;
  function visibility(hidden) {
    if (running) Module._rimshot_page_hidden(hidden ? 1 : 0);
  }
  document.addEventListener('visibilitychange', function () { visibility(document.hidden); });
  window.addEventListener('pagehide', function () { visibility(true); });
  window.addEventListener('pageshow', function (e) { if (e.persisted) visibility(document.hidden); });

  window.Module = {
    canvas: canvas,
    preRun: [function () {
      // The store's folder is the browser's storage, read in before the game starts.
      Module.FS.mkdir(storeFolder);
      Module.FS.mount(Module.IDBFS, {}, storeFolder);
      Module.addRunDependency('store');
      Module.FS.syncfs(true, function (err) {
        if (err) console.warn('rimshot: the browser storage could not be read: ' + err + '; starting afresh');
        Module.removeRunDependency('store');
      });
    }],
    onRuntimeInitialized: function () {
      running = true;
      show('');
      canvas.focus();
    },
    setStatus: function (text) { if (!running) show(text ? 'Loading…' : ''); },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    rimshotPersist: persist,
    rimshotStorage: storage,
    rimshotEnded: function () {
      running = false;
      show('The game has ended. Reload the page to play again.');
    },
    rimshotFailed: function (why) {
      running = false;
      show('The game cannot start: ' + why);
    },
    // For the browser test and the developer (from the browser's console): the driver's state,
    // and one driver line run between frames (what the developer console runs).
    rimshotState: function () { return JSON.parse(Module.ccall('rimshot_state', 'string', [], [])); },
    rimshotLine: function (line) { return Module.ccall('rimshot_run', 'string', ['string'], [line]); },
  };
  window.addEventListener('error', function (e) {
    if (!running) show('The game cannot start: ' + (e.message || 'an error'));
  });
})();
