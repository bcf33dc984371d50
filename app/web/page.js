// The page around the game (index.html, which loads this file): messages for
// what fails, touch and key presses queued for the game, game pads, the keyboard's way
// to the buttons, the drawing buffer at the screen's pixels, offline play, a new build offered between games.
// The game itself is coilrun.js, loaded below.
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
      // The browser may refuse either (the page already left, a gesture
      // it does not count): the button then does nothing.
      if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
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
    showMessage(started
                    ? `Coilrun stopped with an error (${what}). Reloading the page starts it again.`
                    : `Coilrun could not load its game files (${what}). Check the connection, then reload.`,
                true);
  }
  window.addEventListener('error', (e) => fail(e.message));
  window.addEventListener('unhandledrejection', (e) => fail(String(e.reason)));

  // The page's policy lets WebAssembly run through 'wasm-unsafe-eval', which
  // older browsers (Firefox before 102, Safari before 16) do not know: there
  // the game could never start. A tiny module tried first tells them apart
  // from a failed download (instantiated, not only compiled: WebKit refuses
  // only then). So that they can read this far, the file keeps to the
  // JavaScript of 2020 (tools/web-strip.js checks).
  try {
    new WebAssembly.Instance(new WebAssembly.Module(new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0])));
  } catch {
    showMessage('This browser is too old for Coilrun: it cannot run the game under the page\'s ' +
                'security rules. Update it, or try another browser: a current Firefox, Chrome, Edge or ' +
                'Safari.', false);
  }

  // A lost context (a GPU reset, or a phone reclaiming memory) takes every
  // buffer, texture and program of the game with it. The browser restores
  // the context only if asked (preventDefault); the game then starts afresh
  // from a reload, which the service worker serves from its cache.
  canvas.addEventListener('webglcontextlost', (e) => {
    e.preventDefault();
    showMessage('The graphics context was lost (the browser or the system reset it). Coilrun comes back ' +
                'when the browser restores it, or reload now.', true);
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
    startSound();
    if (!e.repeat) presses.push(key);
  }, true);

  // A swipe is the arrow key of its main direction, a tap Space; a tap on a
  // paused game goes on with it.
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
    const code = Math.abs(dx) > Math.abs(dy) ? (dx > 0 ? 'ArrowRight' : 'ArrowLeft')
                                             : (dy > 0 ? 'ArrowDown' : 'ArrowUp');
    if (keys[code] !== undefined) presses.push(keys[code]);
    touch.swiped = true;
  }, {passive: false});
  // A touch the browser cancels (a system gesture took it) is no tap.
  const touchEnded = (e) => {
    if (!followed(e)) return;
    if (e.type === 'touchend' && !touch.swiped && keys.Space !== undefined) {
      startSound();
      presses.push(shown === screens.paused ? keys.KeyP : keys.Space);
    }
    touch = null;
  };
  document.addEventListener('touchend', touchEnded);
  document.addEventListener('touchcancel', touchEnded);

  // ---- Game pads ----
  // The browser keeps each pad's state and sends no event for a press: the
  // game reads them once a frame (readPads, below) and gives them the same
  // meaning as on the desktop. Only pads in the standard layout: in any other
  // the buttons' and axes' numbers say nothing of where they are.
  const kKeysHelp = help.textContent;
  const kPadHelp =
      "The pad's d-pad or left stick steers; A or Start starts a new game after Game Over; Start pauses.";
  const kOddPadHelp =
      'This pad has no standard layout, so Coilrun cannot read it; keys and swipes still play.';
  // Asked for only once a pad has made itself known: a browser shows a page
  // no pad before "gamepadconnected" anyway, and Chromium's getGamepads() is
  // costly enough to show in the frame rate when called every frame.
  let padsSeen = false;
  const pads = () =>
    [...(navigator.getGamepads ? navigator.getGamepads() : [])].filter((pad) => pad && pad.connected);
  const standardPads = () => (padsSeen ? pads().filter((pad) => pad.mapping === 'standard') : []);
  const padsChanged = (e) => {
    const connected = e.type === 'gamepadconnected';
    padsSeen = connected || pads().length > 0;
    if (standardPads().length) help.textContent = kPadHelp;
    else if (connected && e.gamepad && e.gamepad.mapping !== 'standard') help.textContent = kOddPadHelp;
    else help.textContent = connected ? kKeysHelp : `The pad is gone. ${kKeysHelp}`;
  };
  window.addEventListener('gamepadconnected', padsChanged);
  window.addEventListener('gamepaddisconnected', padsChanged);

  // ---- The player gone: a game under way pauses ----
  // The moment the tab is hidden or its window loses the focus, never a
  // state: a page that never had the focus (a browser under automation)
  // plays on. The game takes it at its next frame (PlatformWeb.cpp).
  const wentAway = () => { Module.playerWentAway = true; };
  document.addEventListener('visibilitychange', () => { if (document.hidden) wentAway(); });
  window.addEventListener('blur', wentAway);

  // ---- Sound, through Web Audio ----
  // The game hands over each sound's samples once (setSound), then asks for
  // one with its place between the speakers, -1 the left to 1 the right
  // (playSound). Browsers let a page sound only after a player's gesture: the
  // context is made, or resumed, in the page's own handlers of a key, a tap,
  // a pad press the browser counts as one, or the Sound button; before that
  // nothing sounds, and nothing is said. A hidden tab is silent.
  const sounds = []; // per sound: {samples, rate, buffer}
  let audio = null;
  function startSound() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context || document.hidden) return;
    // A press the browser does not count as a gesture (a pad's, in most)
    // would only earn a warning.
    if (navigator.userActivation && !navigator.userActivation.isActive) return;
    if (!audio) audio = new Context();
    if (audio.state === 'suspended') audio.resume().catch(() => {});
  }
  document.addEventListener('visibilitychange', () => {
    if (audio) (document.hidden ? audio.suspend() : audio.resume()).catch(() => {});
  });
  function playSound(cue, pan) {
    const sound = sounds[cue];
    if (!audio || audio.state !== 'running' || !sound) return;
    if (!sound.buffer) {
      sound.buffer = audio.createBuffer(1, sound.samples.length, sound.rate);
      sound.buffer.copyToChannel(sound.samples, 0);
    }
    const source = audio.createBufferSource();
    source.buffer = sound.buffer;
    if (audio.createStereoPanner) {
      const panner = audio.createStereoPanner();
      panner.pan.value = pan;
      source.connect(panner).connect(audio.destination);
    } else {
      source.connect(audio.destination); // a browser without panning: both speakers alike
    }
    source.start();
  }
  // Sound on or off: the game's M, which keeps the choice with the best
  // score. The button is pressed while the sound is on.
  const soundButton = document.getElementById('sound');
  soundButton.hidden = false;
  soundButton.addEventListener('click', () => {
    startSound();
    if (keys.KeyM !== undefined) presses.push(keys.KeyM);
    canvas.focus(); // Space is the game's, not the button's
  });
  // Each held button's bit, as the game paired them at start (setPadButtons);
  // axes 0 and 1 the left stick, y growing downwards.
  let padButtons = [];
  function readPads() {
    if (!padsSeen) return [];
    return [...navigator.getGamepads()].map((pad) => {
      if (!pad || !pad.connected || pad.mapping !== 'standard') return null;
      const pressed = (i) => pad.buttons[i] && pad.buttons[i].pressed;
      const held = padButtons.reduce((h, [bit, i]) => (pressed(i) ? h | bit : h), 0);
      if (held && !(audio && audio.state === 'running')) startSound();
      return {held, x: pad.axes[0] || 0, y: pad.axes[1] || 0};
    });
  }

  // ---- The drawing buffer: the canvas's box in device pixels ----
  // The game draws its picture at the drawing buffer's own pixels, whatever
  // their number (Platform::framebufferSize reads canvas.width and height), so
  // a buffer with a pixel for each of the screen's shows it crisp: on a
  // high-density screen, zoomed, in full screen, on another screen.
  //
  // A picture of more than this many pixels makes the buffer smaller,
  // keeping its shape, and the browser scales it up the rest of the way. The
  // picture, not the buffer: the game draws the largest 4:3 picture the
  // buffer holds, and the bars beside it are only cleared. A frame's time
  // grows with the picture's pixels where WebGL is drawn in software
  // (bench/web-scales.sh measures it; docs/PERFORMANCE.md has the figures).
  // It is the 4:3 picture of a 1440-line screen; more is detail few screens
  // have.
  const kFillBudget = 1920 * 1440; // device pixels of the picture
  let wanted = null; // {width, height} the buffer should have, once the box is known
  function want(width, height) {
    const picture = Math.min(width, (height * 4) / 3) * Math.min(height, (width * 3) / 4);
    const scale = Math.sqrt(kFillBudget / picture);
    if (scale < 1) [width, height] = [Math.round(width * scale), Math.round(height * scale)];
    wanted = {width: Math.max(1, width), height: Math.max(1, height)};
  }
  // Applied just before the game draws a frame, never after: setting the
  // size clears the buffer, and a frame already drawn would then be shown
  // blank. This also undoes emscripten's GLFW, which sets the buffer to the
  // window's 800 x 600 when the game opens it.
  function sizeBuffer() {
    if (!wanted) return;
    if (canvas.width !== wanted.width) canvas.width = wanted.width;
    if (canvas.height !== wanted.height) canvas.height = wanted.height;
  }
  // The box's exact device pixels where the browser says them (Chromium,
  // Firefox); elsewhere (WebKit) the CSS box times the pixel ratio, which
  // can differ by one from the pixels the box snaps to. The same where the
  // two disagree by more: the browser then emulates another density (its
  // developer tools' device mode, automation), and its device-pixel box
  // still counts the real screen's pixels while the page is shown at the
  // emulated ratio.
  let cssBox = null, deviceBox = null; // the last observed sizes: {inlineSize, blockSize}
  function measure() {
    const [width, height] = [cssBox.inlineSize * devicePixelRatio, cssBox.blockSize * devicePixelRatio];
    const near = (a, b) => Math.abs(a - b) <= 1;
    if (deviceBox && near(deviceBox.inlineSize, width) && near(deviceBox.blockSize, height))
      want(deviceBox.inlineSize, deviceBox.blockSize);
    else want(Math.round(width), Math.round(height));
  }
  // A size as the browser gives it: a list of one box, as specified; one box
  // alone (Firefox before 92); or none (Safari before 15.4), where the
  // content rectangle says the CSS box.
  const first = (sizes) => (sizes ? sizes[0] || sizes : null);
  const observer = new ResizeObserver(([entry]) => {
    cssBox = first(entry.contentBoxSize) ||
             {inlineSize: entry.contentRect.width, blockSize: entry.contentRect.height};
    deviceBox = first(entry.devicePixelContentBoxSize);
    measure();
  });
  try {
    observer.observe(canvas, {box: 'device-pixel-content-box'});
  } catch {
    observer.observe(canvas); // a browser that does not know the box
  }
  // A window moved to a screen of another density keeps its CSS box, so an
  // observer of that box hears nothing of the move: the density is watched
  // itself, a query for the present one at a time. (The device-pixel box
  // changes with the move, and the observer reports that.)
  const density = () => matchMedia(`(resolution: ${devicePixelRatio}dppx)`);
  const watchDensity = () => density().addEventListener('change', () => {
    if (cssBox) measure();
    watchDensity();
  }, {once: true});
  watchDensity();

  // ---- A new build, for a page that stays open ----
  // A tab kept open for days hears of a new build only if it asks: the
  // browser checks for one when a page is loaded. The page asks at each Game
  // Over, and offers the new build (a reload, which its worker serves whole)
  // whenever no game is under way, so that taking it costs no game.
  const update = document.getElementById('update');
  let newBuild = false, playing = false;
  const offerNewBuild = () => { update.hidden = !newBuild || playing; };
  const askForNewBuild = () => {
    if ('serviceWorker' in navigator)
      // Offline, it fails: next time, then.
      navigator.serviceWorker.getRegistration().then((r) => r && r.update()).catch(() => {});
  };
  update.addEventListener('click', () => location.reload());

  // The game's screens by name (setScreens, at start), and the one it last showed.
  const screens = {};
  let shown;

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
    setKeyCodes: (space, right, left, down, up, pause, mute) => Object.assign(keys, {
      Space: space, ArrowRight: right, ArrowLeft: left, ArrowDown: down, ArrowUp: up, KeyP: pause, KeyM: mute,
    }),
    setScreens: (waiting, playing, over, paused) => {
      Object.assign(screens, {waiting, playing, over, paused});
      shown = waiting;
    },
    setPadButtons: (pairs) => { padButtons = pairs; },
    playerWentAway: false,
    setSound: (cue, samples, rate) => {
      sounds[cue] = {samples: new Float32Array(samples), rate, buffer: null};
    },
    playSound,
    soundMuted: (muted) => {
      soundButton.setAttribute('aria-pressed', String(!muted));
      soundButton.textContent = muted ? 'Sound off' : 'Sound on';
    },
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
    // Once a frame, with the keys: each slot's pad, or null (the bits of
    // `held` are read in app/web/PlatformWeb.cpp).
    readPads,
    // The game went to another screen (app/Screen.h), with the score on it
    // and the best as Game Over shows it. The help line, read out as it
    // changes, says what a player who cannot see the picture needs: that the
    // game ended, on which score, and how to go on; that it is paused.
    screenChanged: (screen, score, best, newBest) => {
      const pad = standardPads().length > 0;
      const steer = pad ? "the pad's d-pad or left stick steers" : 'the arrow keys or a swipe steer';
      const restart = pad ? 'A or Start on the pad' : 'Space or a tap';
      const record = `${newBest ? 'New best' : 'Best'}: ${best}`;
      if (screen === screens.over)
        help.textContent = `Game Over. Score: ${score}. ${record}. ${restart} starts a new game.`;
      else if (screen === screens.waiting)
        help.textContent = `New game: Left, Right or Up starts it, then ${steer}.`;
      else if (screen === screens.paused)
        help.textContent = `Paused. ${pad ? 'Start' : 'P or a tap'} continues.`;
      else if (shown === screens.paused) help.textContent = `Playing again: ${steer}.`;
      shown = screen;
      playing = screen === screens.playing || screen === screens.paused;
      offerNewBuild();
      if (screen === 2) askForNewBuild();
    },
    // The end of a game frame: resolves when the browser next draws the page,
    // so no frame is drawn that nobody sees. Never while the context is lost:
    // the game would draw into nothing, and the page reloads once it is back.
    nextFrame: () => new Promise((resolve) => requestAnimationFrame(() => {
      if (Module.ctx && Module.ctx.isContextLost()) return;
      sizeBuffer();
      resolve();
    })),
  };

  if (!failed) {
    const game = document.createElement('script');
    game.src = 'coilrun.js';
    game.addEventListener('error', () => fail('coilrun.js'));
    document.body.append(game);
  }

  // Offline play and installing as an app, where the game can run; needs a
  // secure context (https, or http on this machine).
  if ('serviceWorker' in navigator && !failed) {
    window.addEventListener('load', () => navigator.serviceWorker.register('sw.js').catch(
        (e) => console.log(`Coilrun: no offline play here (${e.message})`)));
    // A new build's worker takes over at once (sw.js), while this page goes
    // on with the files it loaded. Another worker taking over from one that
    // was already there is a new build; the first of a first visit brought
    // the files this page runs.
    let controlled = navigator.serviceWorker.controller !== null;
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (controlled) newBuild = true;
      controlled = true;
      offerNewBuild();
    });
  }
})();
