// The game page under test: a page of the site driven through one engine's
// adapter (tests/web/engines/), with its console watched, its screenshots
// kept and judged in the design frame's pixels, and its waits polled against
// a deadline.
//
// An engine's adapter gives `name`, `version`, `cannot` (the checks it cannot
// be put to under automation, each with the reason), `offlineNoise` (what it
// says on its own when a page reloads with the server gone), `open(options)`
// for a new page (options: `viewport`, `deviceScaleFactor`, plus what only that
// engine understands) and `close()`. A page it opens gives:
//   goto(url)          navigates; resolves with the document's response headers,
//                      or null where the engine hides them
//   reload()           reloads and waits for the load
//   messages()         what the page said since the last call: [{type, text}], type 'log', 'warning',
//                      'error', 'pageerror', 'requestfailed' or 'http' (an answer of 400 or more)
//   evaluate(fn, arg)  runs fn(arg) in the page; resolves with its (awaited, JSON-able) result
//   beforeScripts(fn)  runs fn in every document loaded from then on, before its own scripts
//                      (not where `cannot.beforeScripts`)
//   keyDown(key), keyUp(key)  'ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', ' ', 'Tab', 'Enter',
//                      'Escape', 'p', 'm'
//   tap(key)           down and up in one go, faster than a frame
//   press(key)         a press as a typist makes it; also 'Shift+Tab'
//   canvasPng()        a PNG of the canvas as shown, at device pixels
//   pagePng()          a PNG of the page
//   close()
// Where `cannot.devtools` is not set, the adapter is Chromium's
// (tests/web/chromium-only.js): its pages also give `context` and `page`,
// playwright's own, for Chromium's DevTools protocol, and the engine gives
// `openPersistent(dir, options)`, a page in a profile kept on disk.
'use strict';
const fs = require('fs');
const path = require('path');
const {frameRate} = require('../frame-rate-line.js');
const {decodePng} = require('./png.js');
const {inDesignPixels} = require('./measures.js');
const {check} = require('./verdicts.js');

// Software WebGL is slow (about ten frames a second in Chromium here), and
// CI machines are loaded: generous limits.
const kFirstFramesTimeout = 60000; // ms
const kStateTimeout = 30000;       // ms
// What a key does to the page itself (focus, full screen) shows within a
// frame or two; this leaves room for a loaded machine.
const kPageTimeout = 10000; // ms

// The height a desktop window gives the page's help line, below the canvas.
const kHelpLineRoom = 80; // CSS pixels

// A desktop browser window whose canvas box is the design frame ({width,
// height}, the probe-points tool's), at a pixel ratio of 1, with the help line
// below it.
function desktopWindow(frame) {
  return {viewport: {width: frame.width, height: frame.height + kHelpLineRoom}, deviceScaleFactor: 1};
}

// Screenshots go to BUILD_DIR/browser-test/ENGINE, and to COILRUN_SCREENSHOTS
// as well when it names a folder; they are judged in the design frame's
// pixels.
const run = {dir: '', keep: '', frame: null};
function setUp(engine, buildDir, frame) {
  run.dir = path.join(buildDir, 'browser-test', engine);
  run.keep = process.env.COILRUN_SCREENSHOTS || '';
  run.frame = frame;
  fs.mkdirSync(run.dir, {recursive: true});
}
function save(name, png) {
  fs.writeFileSync(path.join(run.dir, `${name}.png`), png);
  if (run.keep) fs.writeFileSync(path.join(run.keep, `${name}.png`), png);
}

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A page of the game in a new page of the engine. Any console error or
// warning, page error, failed request or HTTP error fails the page's last
// check, unless `allowed` (regular expressions) names it: the failure
// scenarios expect theirs. The frame-rate lines are kept in `rates`.
async function openGame(engine, options, allowed = []) {
  return new GamePage(await engine.open(options), allowed);
}

class GamePage {
  constructor(raw, allowed) {
    this.raw = raw;
    this.allowed = allowed;
    this.rates = [];
    this.problems = [];
    this.raised = 0; // problems a wait has already failed on
  }

  async goto(url) {
    this.headers = await this.raw.goto(url);
    return this.headers;
  }
  async reload() {
    await this.poll();
    await this.raw.reload();
  }
  evaluate(fn, arg) {
    return this.raw.evaluate(fn, arg);
  }

  // Sorts what the page said since the last look.
  async poll() {
    for (const {type, text} of await this.raw.messages()) {
      let problem = '';
      if (type === 'log') {
        if (frameRate(text) !== null) this.rates.push(frameRate(text));
        // The game's own failure lines go to standard output.
        else if (/Shader Error|^Error:/.test(text)) problem = `game: ${text}`;
      } else {
        problem = `${type === 'error' || type === 'warning' ? 'console ' : ''}${type}: ${text}`;
      }
      if (problem && !this.allowed.some((a) => a.test(problem))) this.problems.push(problem);
    }
  }

  // Polls until `done` holds, failing at once on a new problem the page
  // reports (no state is worth waiting for after it), and with "timed out
  // waiting for WHAT" after `timeout` ms.
  async waitFor(what, timeout, done) {
    const end = Date.now() + timeout;
    while (Date.now() < end) {
      await this.poll();
      if (this.problems.length > this.raised) {
        const fresh = this.problems.slice(this.raised);
        this.raised = this.problems.length;
        throw new Error(fresh.join('\n'));
      }
      if (await done()) return true;
      await pause(100);
    }
    throw new Error(`timed out waiting for ${what}`);
  }
  // Reads `read()` until `ok` holds of it or `timeout` ms have passed, and
  // gives the last reading either way, for a check to judge and show.
  async until(read, ok, timeout = kPageTimeout) {
    const end = Date.now() + timeout;
    for (;;) {
      const value = await read();
      if (ok(value) || Date.now() >= end) return value;
      await pause(100);
    }
  }
  // Two frame-rate lines after `from` of them: a second of frames has run.
  started(from = 0) {
    return this.waitFor('frame-rate lines on the console', kFirstFramesTimeout,
                        () => this.rates.length >= from + 2);
  }

  // The canvas as the game drew it, in the design frame's pixels, kept under
  // `name`.
  async shot(name) {
    const png = await this.raw.canvasPng();
    save(name, png);
    return inDesignPixels(decodePng(png), run.frame);
  }
  async pageShot(name) {
    save(name, await this.raw.pagePng());
  }
  // Polls the canvas until `test` holds; the last screenshot is kept.
  async waitForScreen(what, name, test) {
    let image = null;
    await this.waitFor(what, kStateTimeout, async () => test(image = await this.shot(name)));
    return image;
  }
  // Holds `key` until the canvas shows what it must cause, then lets it go:
  // the game reads keys once a frame, which at a few frames a second a fixed
  // hold can miss. The last screenshot is kept.
  async holdUntil(key, what, name, test) {
    await this.raw.keyDown(key);
    try {
      return await this.waitForScreen(what, name, test);
    } finally {
      await this.raw.keyUp(key);
    }
  }
  tap(key) {
    return this.raw.tap(key);
  }

  // A game pad in the standard layout as the Gamepad API gives one, put in
  // place of the browser's (none under automation) and announced with
  // "gamepadconnected", as a pad plugged in while the game runs. The page
  // reads navigator.getGamepads() afresh each frame.
  connectPad() {
    return this.evaluate(() => {
      const pad = {id: 'Scripted pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard',
                   timestamp: performance.now(), axes: [0, 0, 0, 0],
                   buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}))};
      window.scriptedPads = [pad, null, null, null];
      Object.defineProperty(Navigator.prototype, 'getGamepads',
                            {configurable: true, writable: true, value: () => window.scriptedPads.slice()});
      const connected = new Event('gamepadconnected');
      connected.gamepad = pad;
      dispatchEvent(connected);
    });
  }
  // Presses the pad's `buttons` (standard numbers) and releases the others;
  // sets its left stick to x, y.
  setPad({buttons = [], x = 0, y = 0} = {}) {
    return this.evaluate(({buttons, x, y}) => {
      const pad = window.scriptedPads[0];
      pad.buttons.forEach((b, i) => {
        b.pressed = b.touched = buttons.includes(i);
        b.value = b.pressed ? 1 : 0;
      });
      pad.axes[0] = x;
      pad.axes[1] = y;
      pad.timestamp = performance.now();
    }, {buttons, x, y});
  }
  // Unplugged: gone from the list, with "gamepaddisconnected".
  removePad() {
    return this.evaluate(() => {
      const pad = window.scriptedPads[0];
      pad.connected = false;
      window.scriptedPads[0] = null;
      const gone = new Event('gamepaddisconnected');
      gone.gamepad = pad;
      dispatchEvent(gone);
    });
  }
  // Holds the pad so (setPad) until the canvas shows what it must cause, then
  // lets go, as holdUntil does with a key.
  async holdPadUntil(state, what, name, test) {
    await this.setPad(state);
    try {
      return await this.waitForScreen(what, name, test);
    } finally {
      await this.setPad();
    }
  }
  press(key) {
    return this.raw.press(key);
  }

  // What the page's help line says: the live line a screen reader reads out.
  helpLine() {
    return this.evaluate(() => document.getElementById('help').textContent);
  }

  // The id of the element with the keyboard.
  focused() {
    return this.evaluate(() => document.activeElement.id);
  }
  // An element's box in CSS pixels: {x, y, width, height}.
  box(selector) {
    return this.evaluate((s) => {
      const r = document.querySelector(s).getBoundingClientRect();
      return {x: r.x, y: r.y, width: r.width, height: r.height};
    }, selector);
  }
  // The canvas's drawing buffer beside its box: {width, height} in pixels,
  // the box {boxWidth, boxHeight} in CSS pixels, `ratio` the page's
  // devicePixelRatio, and the window's CSS size {innerWidth, innerHeight}.
  drawingBuffer() {
    return this.evaluate(() => {
      const canvas = document.getElementById('canvas'), box = canvas.getBoundingClientRect();
      return {width: canvas.width, height: canvas.height, boxWidth: box.width, boxHeight: box.height,
              ratio: devicePixelRatio, innerWidth, innerHeight};
    });
  }

  // The page's message to the player, or '' while none is shown.
  message() {
    return this.evaluate(() => {
      const m = document.getElementById('message');
      return m.hidden ? '' : document.getElementById('message-text').textContent;
    });
  }

  // The page's last check: nothing went wrong that nobody expected.
  async close() {
    try {
      await this.poll();
    } finally {
      check(this.problems.length === 0, `no unexpected console errors or warnings${
          this.problems.length ? ': ' + this.problems.join('; ') : ''}`);
      await this.raw.close();
    }
  }
}

// A drawing buffer (GamePage.drawingBuffer) with a pixel for each of the
// screen's under its box: the box's CSS size times the pixel ratio, give or
// take the one pixel the box's edges may snap to.
function followsBox(b) {
  return Math.abs(b.width - b.boxWidth * b.ratio) <= 1 && Math.abs(b.height - b.boxHeight * b.ratio) <= 1;
}
function describeBuffer(b) {
  return `buffer ${b.width} x ${b.height} for a ${b.boxWidth} x ${b.boxHeight} box at ratio ${b.ratio}`;
}

// WebGL's renderer as a page sees it (SwiftShader, llvmpipe, ...), or '?'
// where the browser keeps it to itself; run in the page with evaluate().
function webglRenderer() {
  const gl = document.createElement('canvas').getContext('webgl2');
  const info = gl && gl.getExtension('WEBGL_debug_renderer_info');
  return info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : '?';
}

module.exports = {
  kFirstFramesTimeout, kStateTimeout, desktopWindow, setUp, save, pause, openGame, followsBox, describeBuffer,
  webglRenderer,
};
