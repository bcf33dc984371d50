// The page around the game (index.html, which loads this file): messages for
// what fails, touch and key presses queued for the game, the keyboard's way
// to the buttons, offline play. The game itself is coilrun.js, loaded below.
'use strict';
(() => {
  // Inside a function: coilrun.js declares globals of its own.
  const canvas = document.getElementById('canvas');
  const status = document.getElementById('status');
  const help = document.getElementById('help');
  const fullscreen = document.getElementById('fullscreen');
  status.hidden = false; // "Loading Coilrun…", over the picture until the game runs

  if (document.fullscreenEnabled) {
    fullscreen.hidden = false;
    fullscreen.addEventListener('click', () => {
      if (document.fullscreenElement) document.exitFullscreen();
      else document.documentElement.requestFullscreen().catch(() => {});
      canvas.focus(); // Space is the game's, not the button's
    });
    document.addEventListener('fullscreenchange', () => {
      fullscreen.textContent = document.fullscreenElement ? 'Leave full screen' : 'Full screen';
    });
  }

  // ---- Messages: failures say so on the page, never a silent canvas ----
  let failed = false;
  function showMessage(text, offerReload) {
    if (failed) return; // the first cause is the one worth reading
    failed = true;
    document.getElementById('message-text').textContent = text;
    const reload = document.getElementById('reload');
    reload.hidden = !offerReload;
    const message = document.getElementById('message');
    message.hidden = false;
    status.hidden = true;
    // No game to play, nothing worth entering full screen for (a page already
    // full screen keeps its button to leave).
    help.hidden = true;
    if (!document.fullscreenElement) fullscreen.hidden = true;
    // The keyboard goes where there is something to do.
    (offerReload ? reload : message).focus();
  }
  document.getElementById('reload').addEventListener('click', () => location.reload());

  let started = false;
  function fail(what) {
    showMessage(started ? `Coilrun stopped with an error (${what}). Reloading the page starts it again.`
                        : `Coilrun could not load its game files (${what}). Check the connection, then reload.`,
                true);
  }
  window.addEventListener('error', (e) => fail(e.message));
  window.addEventListener('unhandledrejection', (e) => fail(String(e.reason)));

  // A lost context (a GPU reset, or a phone reclaiming memory) takes every
  // buffer, texture and program of the game with it. The browser restores
  // the context only if asked (preventDefault); the game then starts afresh
  // from a reload, which the service worker serves from its cache.
  canvas.addEventListener('webglcontextlost', (e) => {
    e.preventDefault();
    showMessage('The graphics context was lost (the browser or the system reset it). Coilrun comes back when ' +
                'the browser restores it, or reload now.', true);
  });
  canvas.addEventListener('webglcontextrestored', () => location.reload());

  // ---- Presses, handed to the game one a frame ----
  // The game reads key states once a frame; a key pressed and released
  // between two reads would never be seen. So every press (a key, a swipe's
  // arrow, a tap's Space) joins a queue in the order made, and the game takes
  // one a frame, as if that key were down for that frame. The game names its
  // keys (setKeyCodes, at start): the page has no copy of its codes.
  const presses = [];
  const keys = {}; // KeyboardEvent.code -> the game's code
  window.addEventListener('keydown', (e) => {
    // Tab moves between the page's buttons: kept from emscripten's GLFW,
    // which would swallow it (this listener comes first). Judged by the
    // physical key as well: WebKit gives Shift+Tab the key 'Unidentified'.
    if (e.code === 'Tab' || e.key === 'Tab') {
      e.stopImmediatePropagation();
      return;
    }
    const key = keys[e.code];
    if (key === undefined) return;
    // Arrows and Space would scroll the page; a focused button keeps its Space.
    if (!(e.target instanceof Element && e.target.closest('button'))) e.preventDefault();
    if (!e.repeat) presses.push(key);
  }, true);

  // A swipe is the arrow key of its main direction, a tap Space.
  const kSwipe = 20; // CSS pixels a finger travels before it is a swipe rather than a tap
  let touch = null; // the finger being followed: {id, x, y, swiped}
  const followed = (e) => [...e.changedTouches].find((t) => touch && t.identifier === touch.id);
  document.addEventListener('touchstart', (e) => {
    if (e.target.closest('button')) return; // buttons keep their clicks
    e.preventDefault();
    const t = e.changedTouches[0];
    if (!touch) touch = {id: t.identifier, x: t.clientX, y: t.clientY, swiped: false};
  }, {passive: false});
  document.addEventListener('touchmove', (e) => {
    e.preventDefault();
    const t = followed(e);
    if (!t || touch.swiped) return;
    const dx = t.clientX - touch.x, dy = t.clientY - touch.y;
    if (Math.max(Math.abs(dx), Math.abs(dy)) < kSwipe) return;
    // At the threshold, not at the lift: the snake moves twenty cells a second.
    const code = Math.abs(dx) > Math.abs(dy) ? (dx > 0 ? 'ArrowRight' : 'ArrowLeft') : (dy > 0 ? 'ArrowDown' : 'ArrowUp');
    if (keys[code] !== undefined) presses.push(keys[code]);
    touch.swiped = true;
  }, {passive: false});
  // A touch the browser cancels (a system gesture took it) is no tap.
  const touchEnded = (e) => {
    if (!followed(e)) return;
    if (e.type === 'touchend' && !touch.swiped && keys.Space !== undefined) presses.push(keys.Space);
    touch = null;
  };
  document.addEventListener('touchend', touchEnded);
  document.addEventListener('touchcancel', touchEnded);

  const Module = window.Module = {
    canvas,
    print: (text) => console.log(text),
    // The game's and GLFW's error lines: as errors, so they show as such.
    printErr: (text) => console.error(text),
    onRuntimeInitialized: () => {
      started = true;
      status.hidden = true;
      canvas.focus();
    },
    onAbort: (what) => fail(what),

    // ---- Called by the game (app/web/PlatformWeb.cpp) ----
    setKeyCodes: (space, right, left, down, up) =>
        Object.assign(keys, {Space: space, ArrowRight: right, ArrowLeft: left, ArrowDown: down, ArrowUp: up}),
    showNoWebGl2: () => showMessage(
        'Coilrun needs WebGL 2, and this browser or device cannot give it. Try updating the browser, ' +
        'turning on hardware (graphics) acceleration in its settings, or another browser: a current ' +
        'Firefox, Chrome, Edge or Safari.', false),
    // Once a frame, with the keys: the next queued press is held for this one
    // poll, and a key never twice in a row, so the game sees it released in
    // between, as with a key.
    pageKey: 0,
    pollPresses: () => {
      Module.pageKey = presses.length && presses[0] !== Module.pageKey ? presses.shift() : 0;
    },
    // The end of a game frame: resolves when the browser next draws the page,
    // so no frame is drawn that nobody sees. Never while the context is lost:
    // the game would draw into nothing, and the page reloads once it is back.
    nextFrame: () => new Promise((resolve) => requestAnimationFrame(() => {
      if (!(Module.ctx && Module.ctx.isContextLost())) resolve();
    })),
  };

  const game = document.createElement('script');
  game.src = 'coilrun.js';
  game.addEventListener('error', () => fail('coilrun.js'));
  document.body.append(game);

  // Offline play and installing as an app; needs a secure context
  // (https, or http on this machine).
  if ('serviceWorker' in navigator) {
    window.addEventListener('load', () => navigator.serviceWorker.register('sw.js').catch(
        (e) => console.log(`Coilrun: no offline play here (${e.message})`)));
  }
})();
