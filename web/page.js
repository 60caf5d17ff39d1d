// The page around the browser build of the game (game.js, game.wasm, game.data).
// - Refuses clearly where the browser lacks what the game needs: WebGL2 and wasm tail calls.
// - Shows a loading bar while the data downloads.
// - Keeps the store's folder (/save) in IndexedDB: read back before the game starts, copied
//   out after every save the game makes and whenever the page goes to the background or away.
// - Passes the browser's safe area (env(safe-area-inset-*)) to the game, in device pixels.
// - window.game.dump() returns the state dump (JSON text, as --dump-state writes it);
//   window.game.send(line) runs one input-script line (the `--script -` commands).
'use strict';
(function () {
  const c_storeFolder = '/save';
  const message = document.getElementById('message');
  const loading = document.getElementById('loading');
  const loadingBar = document.getElementById('loading-bar');
  const canvas = document.getElementById('canvas');

  function fail(text) {
    loading.style.display = 'none';
    message.textContent = text;
    message.style.display = 'block';
    game.failed = text;
  }

  // A module of one function whose body is a tail call (return_call 0).
  function hasTailCalls() {
    const bytes = new Uint8Array([0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00,
                                  0x01, 0x04, 0x01, 0x60, 0x00, 0x00,
                                  0x03, 0x02, 0x01, 0x00,
                                  0x0a, 0x06, 0x01, 0x04, 0x00, 0x12, 0x00, 0x0b]);
    try { return typeof WebAssembly === 'object' && WebAssembly.validate(bytes); } catch (e) { return false; }
  }

  function hasWebGl2() {
    try { return !!document.createElement('canvas').getContext('webgl2'); } catch (e) { return false; }
  }

  let resolveStarted, resolveMenu;
  let syncing = false, syncAgain = false, syncWaiters = [];
  const game = window.game = {
    failed: null,
    // Milliseconds from the navigation's start to the first frame that showed the menu.
    menuMs: null,
    syncs: 0,
    started: new Promise((r) => { resolveStarted = r; }),
    menu: new Promise((r) => { resolveMenu = r; }),
    dump() { return Module.ccall('idle_web_dump', 'string', [], []); },
    send(line) { Module.ccall('idle_web_send', null, ['string'], [String(line)]); },
    // Resolves once every copy of the store to IndexedDB asked for so far has ended.
    synced() {
      if (!syncing) return Promise.resolve();
      return new Promise((r) => syncWaiters.push(r));
    },
  };

  function syncStorage() {
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    Module.FS.syncfs(false, (err) => {
      if (err) console.error('The store could not be copied to IndexedDB:', err);
      game.syncs++;
      syncing = false;
      if (syncAgain) { syncAgain = false; syncStorage(); return; }
      const waiters = syncWaiters; syncWaiters = [];
      waiters.forEach((r) => r());
    });
  }

  function passSafeArea() {
    if (!game.running) return;
    const style = getComputedStyle(document.getElementById('safe-area'));
    const ratio = window.devicePixelRatio || 1;
    const px = (v) => Math.round((parseFloat(v) || 0) * ratio);
    Module.ccall('idle_web_safe_area', null, ['number', 'number', 'number', 'number'],
                 [px(style.paddingLeft), px(style.paddingTop), px(style.paddingRight), px(style.paddingBottom)]);
  }

  function pageHidden(hidden) {
    if (game.running) Module.ccall('idle_web_page_hidden', null, ['number'], [hidden ? 1 : 0]);
  }

  if (!hasWebGl2()) {
    fail('This browser cannot show the game: it needs WebGL2 (a recent Chrome, Edge, Firefox or Safari, with hardware acceleration on).');
    return;
  }
  if (!hasTailCalls()) {
    fail('This browser cannot run the game: it needs WebAssembly tail calls (Chrome or Edge 112 or later, Firefox 121 or later, Safari 18.2 or later).');
    return;
  }

  window.Module = {
    canvas: canvas,
    arguments: ['--data-dir', c_storeFolder,
                '--window', Math.max(1, Math.round(window.innerWidth)) + 'x' + Math.max(1, Math.round(window.innerHeight)),
                // A screen of two or more device pixels to a CSS pixel shows smooth edges without
                // the edge filter, whose full-screen pass is a large share of a phone's frame.
                ...(window.devicePixelRatio >= 2 ? ['--aa', 'none'] : []),
                // More options for a developer's session (set before the page loads).
                ...(Array.isArray(window.idleExtraArguments) ? window.idleExtraArguments.map(String) : [])],
    preRun: [function () {
      const FS = Module.FS;
      FS.mkdir(c_storeFolder);
      FS.mount(FS.filesystems.IDBFS, {}, c_storeFolder);
      Module.addRunDependency('store');
      FS.syncfs(true, (err) => {
        if (err) console.error('The store could not be read back from IndexedDB:', err);
        Module.removeRunDependency('store');
      });
    }],
    onRuntimeInitialized() { game.running = true; passSafeArea(); resolveStarted(); },
    setStatus(text) {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) loadingBar.style.width = (100 * Number(m[1]) / Math.max(1, Number(m[2]))) + '%';
    },
    print(text) { console.log(text); },
    printErr(text) { console.warn(text); },
    idleSyncStorage() { syncStorage(); },
    idleMenuShown() {
      loading.style.display = 'none';
      game.menuMs = performance.now();
      resolveMenu(game.menuMs);
    },
    idleStopped(status) { if (status !== 0) fail('The game stopped (status ' + status + '); the browser console says why.'); },
    onAbort(what) { fail('The game stopped: ' + what); },
  };

  window.addEventListener('resize', passSafeArea);
  window.addEventListener('orientationchange', passSafeArea);
  document.addEventListener('visibilitychange', () => pageHidden(document.visibilityState === 'hidden'));
  window.addEventListener('pagehide', () => pageHidden(true));
  window.addEventListener('pageshow', () => pageHidden(document.visibilityState === 'hidden'));
  // No page scroll, zoom or long-press menu over the game.
  document.addEventListener('touchmove', (e) => e.preventDefault(), { passive: false });

  const script = document.createElement('script');
  script.src = 'game.js';
  script.onerror = () => fail('The game could not be downloaded.');
  document.body.appendChild(script);
})();
