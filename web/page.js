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

  // The device's safe area (a notch, rounded corners, a home bar): the CSS env() insets, read
  // through a hidden probe, go to the game at start and whenever they may have changed. A
  // `?safe-area=TOP,RIGHT,BOTTOM,LEFT` query (CSS pixels) stands in for them, where the browser
  // has none to give (a desktop, the headless test).
  const safeProbe = document.createElement('div');
  safeProbe.style.cssText = 'position:fixed;left:0;top:0;visibility:hidden;pointer-events:none;padding:' +
    'env(safe-area-inset-top,0px) env(safe-area-inset-right,0px) env(safe-area-inset-bottom,0px) ' +
    'env(safe-area-inset-left,0px)';
  function safeArea() {
    const given = new URLSearchParams(location.search).get('safe-area');
    if (given !== null) {
      const v = given.split(',').map(Number);
      if (v.length === 4 && v.every(function (x) { return Number.isFinite(x) && x >= 0; })) return v;
      console.warn('rimshot: the safe-area query "' + given + '" is not four numbers TOP,RIGHT,BOTTOM,LEFT; ' +
                   'the device\'s insets are used');
    }
    if (!safeProbe.isConnected) document.body.appendChild(safeProbe);
    const cs = getComputedStyle(safeProbe);
    return [cs.paddingTop, cs.paddingRight, cs.paddingBottom, cs.paddingLeft].map(function (p) {
      return parseFloat(p) || 0;
    });
  }
  function passSafeArea() {
    if (!running) return;
    const v = safeArea();
    Module._rimshot_safe_area(v[0], v[1], v[2], v[3]);
  }
  // The canvas takes its new size on the game's next frame; the insets follow it.
  function safeAreaLater() { requestAnimationFrame(function () { requestAnimationFrame(passSafeArea); }); }
  window.addEventListener('resize', safeAreaLater);
  window.addEventListener('orientationchange', safeAreaLater);

  // The world board's server: a `?board=URL` query hands the address to the game as the
  // desktop's `--board URL` does (the game checks it: http:// or https://, a host, at most 512
  // bytes; a bad one is one line and the stored address stays). Nothing is sent until the
  // player switches the board on.
  const kBoardQueryBytes = 4096;  // past the game's own bound, so only the game says why
  function pageArguments() {
    const board = new URLSearchParams(location.search).get('board');
    if (board === null) return [];
    if (board.length > kBoardQueryBytes) {
      console.warn('rimshot: the board query is ' + board.length + ' characters long; the stored address stays');
      return [];
    }
    return ['--board', board];
  }

  window.Module = {
    canvas: canvas,
    arguments: pageArguments(),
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
    // After main(): the game has started and takes the page's insets.
    postRun: [function () {
      performance.mark('rimshot-main-end');
      passSafeArea();
    }],
    // The start-up's steps on the page's timeline (performance.getEntriesByName), for the
    // browser test's breakdown of the time to the menu: the code compiled and ready, main()
    // under way, main() done.
    onRuntimeInitialized: function () {
      performance.mark('rimshot-main-start');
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
