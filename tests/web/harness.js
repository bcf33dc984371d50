// What the browser test's scenarios share, whatever the engine runs them:
// PNG decoding, pixel counts, the judgements of what the canvas shows (at the
// texts' areas the game's own table gives, through the probe-points tool),
// the verdict lines, and the game page: a page of the site driven through one
// engine's adapter (tests/web/engines/), with its console watched.
//
// An engine's adapter gives `name`, `version`, `cannot` (the checks it cannot
// be put to under automation, each with the reason), `open(options)` for a new
// page (options: `viewport`, plus what only that engine understands) and
// `close()`. A page it opens gives:
//   goto(url)          navigates; resolves with the document's response headers, or null where the engine hides them
//   reload()           reloads and waits for the load
//   messages()         what the page said since the last call: [{type, text}], type 'log', 'warning', 'error',
//                      'pageerror', 'requestfailed' or 'http' (an answer of 400 or more)
//   evaluate(fn, arg)  runs fn(arg) in the page; resolves with its (awaited, JSON-able) result
//   keyDown(key), keyUp(key)  'ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', ' ', 'Tab', 'Enter', 'Escape'
//   tap(key)           down and up in one go, faster than a frame
//   press(key)         a press as a typist makes it; also 'Shift+Tab'
//   canvasPng()        a PNG of the canvas as shown, at device pixels
//   pagePng()          a PNG of the page
//   close()
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const {frameRate} = require('../frame-rate-line.js');

const kW = 800, kH = 600;
// Software WebGL is slow (about ten frames a second in Chromium here), and
// CI machines are loaded: generous limits.
const kFirstFramesTimeout = 60000; // ms
const kStateTimeout = 30000;       // ms
// What a key does to the page itself (focus, full screen) shows within a
// frame or two; this leaves room for a loaded machine.
const kPageTimeout = 10000; // ms

// ---- Images: {width, height, pixels}, RGB rows from the top ----

// The engines' screenshots: 8-bit RGB or RGBA, not interlaced.
function decodePng(png) {
  let width = 0, height = 0, channels = 0;
  const idat = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at);
    const type = png.toString('latin1', at + 4, at + 8);
    const data = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      const [depth, colour, , , interlace] = data.subarray(8);
      if (depth !== 8 || interlace !== 0 || (colour !== 2 && colour !== 6))
        throw new Error(`unexpected PNG format: depth ${depth}, colour type ${colour}`);
      channels = colour === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 3);
  let previous = Buffer.alloc(stride), row = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? row[i - channels] : 0, b = previous[i], c = i >= channels ? previous[i - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = a;
      else if (filter === 2) predicted = b;
      else if (filter === 3) predicted = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      row[i] = (line[i] + predicted) & 255;
    }
    for (let x = 0; x < width; ++x) row.copy(out, (y * width + x) * 3, x * channels, x * channels + 3);
    [previous, row] = [row, previous];
  }
  return {width, height, pixels: out};
}

// 8-bit RGB, unfiltered: for the part of a window screenshot that is the canvas.
function encodePng({width, height, pixels}) {
  const table = Array.from({length: 256}, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (bytes) => {
    let c = 0xffffffff;
    for (const b of bytes) c = table[(c ^ b) & 255] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, data) => {
    const head = Buffer.alloc(8), tail = Buffer.alloc(4);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4, 'latin1');
    tail.writeUInt32BE(crc(Buffer.concat([head.subarray(4), data])), 0);
    return Buffer.concat([head, data, tail]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  const rows = Buffer.alloc(height * (width * 3 + 1));
  for (let y = 0; y < height; ++y) pixels.copy(rows, y * (width * 3 + 1) + 1, y * width * 3, (y + 1) * width * 3);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
                        chunk('IDAT', zlib.deflateSync(rows)), chunk('IEND', Buffer.alloc(0))]);
}

// The part of an image in a box of whole pixels, clipped to the image.
function crop(image, {x, y, width, height}) {
  const x0 = Math.max(0, x), y0 = Math.max(0, y);
  const x1 = Math.min(image.width, x + width), y1 = Math.min(image.height, y + height);
  const out = Buffer.alloc(Math.max(0, x1 - x0) * Math.max(0, y1 - y0) * 3);
  for (let row = y0; row < y1; ++row)
    image.pixels.copy(out, (row - y0) * (x1 - x0) * 3, (row * image.width + x0) * 3, (row * image.width + x1) * 3);
  return {width: Math.max(0, x1 - x0), height: Math.max(0, y1 - y0), pixels: out};
}

function rgbAt(image, x, y) {
  const i = (y * image.width + x) * 3;
  return {r: image.pixels[i] / 255, g: image.pixels[i + 1] / 255, b: image.pixels[i + 2] / 255};
}

// As the desktop pixel tests count them, in an area {x0, y0, x1, y1} (x1 and
// y1 left out).
function countIn(image, {x0, y0, x1, y1}) {
  const c = {bright: 0, red: 0, lit: 0, blue: 0};
  for (let y = y0; y < y1; ++y)
    for (let x = x0; x < x1; ++x) {
      const i = (y * image.width + x) * 3;
      const [r, g, b] = [image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]];
      c.bright += r > 180 && g > 180 && b > 180;
      c.red += r > 140 && g < 70 && b < 50;
      c.lit += r > 60 && g > 60 && b > 60;
      c.blue += b > 120 && b > g + 30 && b > r + 60; // "Paused", not the snake's blue-green
    }
  return c;
}

// Mean difference between neighbouring pixels of a band of rows.
function roughness(image, y0, y1) {
  let sum = 0;
  for (let y = y0; y < y1; ++y)
    for (let x = 0; x + 1 < image.width * 3 - 3; ++x) {
      const i = y * image.width * 3 + x;
      sum += Math.abs(image.pixels[i] - image.pixels[i + 3]);
    }
  return sum / ((y1 - y0) * image.width * 3);
}

// The nearest base colour by hue and saturation, ignoring brightness, which
// the lighting changes: the desktop pixel test's colour families, whose base
// colours (the scene's palette) come with the probe points.
function familyOf({r, g, b}, families) {
  const chroma = ([r, g, b]) => {
    const sum = r + g + b + 1e-6;
    return [r / sum, g / sum, b / sum];
  };
  const k = chroma([r, g, b]);
  let best = '', bestDistance = Infinity;
  for (const [name, base] of Object.entries(families)) {
    const c = chroma(base);
    const d = Math.hypot(k[0] - c[0], k[1] - c[1], k[2] - c[2]);
    if (d < bestDistance) [best, bestDistance] = [name, d];
  }
  return best;
}

// The canvas as the game lays it out: a screenshot at the page's size and
// pixel density, averaged down to the 800 x 600 design pixels the judgements
// below count in (each design pixel the mean of the screenshot's pixels
// under it, as a 2x frame averages down to the 1x frame). `shown` keeps the
// screenshot itself.
function toBuffer(image) {
  if (image.width === kW && image.height === kH) return {...image, shown: image};
  const out = Buffer.alloc(kW * kH * 3);
  const span = (i, size, design) => {
    const from = Math.min(size - 1, Math.floor(i * size / design));
    return [from, Math.max(from + 1, Math.floor((i + 1) * size / design))];
  };
  for (let y = 0; y < kH; ++y) {
    const [y0, y1] = span(y, image.height, kH);
    for (let x = 0; x < kW; ++x) {
      const [x0, x1] = span(x, image.width, kW);
      const sum = [0, 0, 0];
      for (let sy = y0; sy < y1; ++sy)
        for (let sx = x0; sx < x1; ++sx)
          for (let c = 0; c < 3; ++c) sum[c] += image.pixels[(sy * image.width + sx) * 3 + c];
      const n = (x1 - x0) * (y1 - y0);
      for (let c = 0; c < 3; ++c) out[(y * kW + x) * 3 + c] = Math.round(sum[c] / n);
    }
  }
  return {width: kW, height: kH, pixels: out, shown: image};
}

// ---- Sharpness: how much detail a picture holds at its own pixels ----
// The desktop tests' measure (tests/Sharpness.h), without a reference: the
// squared-gradient energy of a region's luminance, over that of the same
// region halved by 2 x 2 means and doubled again, each mean a 2 x 2 square.
// A picture drawn at its pixels loses much to the resample (the desktop's
// board drawn at 2x: 1.35); one scaled up 2x from fewer pixels comes back
// unchanged (exactly 1).
const kSharpBoard = {x: 120, y: 130, width: 560, height: 400}; // design pixels
const kSharpEnough = 1.15;
function sharpness(image, {x, y, width, height}) {
  width &= ~1;
  height &= ~1;
  const grey = new Float64Array(width * height);
  for (let row = 0; row < height; ++row)
    for (let col = 0; col < width; ++col) {
      const i = ((y + row) * image.width + x + col) * 3;
      grey[row * width + col] = 0.299 * image.pixels[i] + 0.587 * image.pixels[i + 1] + 0.114 * image.pixels[i + 2];
    }
  const resampled = new Float64Array(width * height);
  for (let row = 0; row < height; row += 2)
    for (let col = 0; col < width; col += 2) {
      const at = row * width + col;
      const mean = (grey[at] + grey[at + 1] + grey[at + width] + grey[at + width + 1]) / 4;
      resampled[at] = resampled[at + 1] = resampled[at + width] = resampled[at + width + 1] = mean;
    }
  const energy = (g) => {
    let e = 0;
    for (let row = 0; row + 1 < height; ++row)
      for (let col = 0; col + 1 < width; ++col) {
        const at = row * width + col, dx = g[at + 1] - g[at], dy = g[at + width] - g[at];
        e += dx * dx + dy * dy;
      }
    return e;
  };
  const after = energy(resampled);
  return after > 0 ? energy(grey) / after : 0;
}
// The board's sharpness in a screenshot of the canvas at any density.
function boardSharpness(image) {
  const s = image.width / kW;
  return sharpness(image, {x: Math.round(kSharpBoard.x * s), y: Math.round(kSharpBoard.y * s),
                           width: Math.round(kSharpBoard.width * s), height: Math.round(kSharpBoard.height * s)});
}
// Each pixel a square of `factor` x `factor`: a picture drawn with too few
// pixels, as a browser scales it up without smoothing.
function scaledUp(image, factor) {
  const out = Buffer.alloc(image.width * factor * image.height * factor * 3);
  for (let y = 0; y < image.height * factor; ++y)
    for (let x = 0; x < image.width * factor; ++x) {
      const from = (Math.floor(y / factor) * image.width + Math.floor(x / factor)) * 3;
      image.pixels.copy(out, (y * image.width * factor + x) * 3, from, from + 3);
    }
  return {width: image.width * factor, height: image.height * factor, pixels: out};
}

// ---- What the canvas shows, judged as a player sees it ----
// At the areas of the game's texts (the probe-points tool's "texts"), by the
// desktop pixel tests' counts.
function screenJudge({texts}) {
  const below = Math.max(texts.title.y1, texts.score.y1);
  // The start prompt's light grey letters, light in every channel and
  // untinted: the lamp's glow on the floor beside them is as light but
  // reddish, and a page scaled up softens the letters below the desktop
  // tests' near-white.
  const promptPixels = (image) => {
    const {x0, y0, x1, y1} = texts.startPrompt;
    let n = 0;
    for (let y = y0; y < y1; ++y)
      for (let x = x0; x < x1; ++x) {
        const i = (y * image.width + x) * 3;
        const [r, g, b] = [image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]];
        n += Math.min(r, g, b) > 160 && Math.max(r, g, b) - Math.min(r, g, b) < 20;
      }
    return n;
  };
  return {
    isWaiting: (image) => promptPixels(image) > 100,
    promptGone: (image) => promptPixels(image) < 10,
    isOver: (image) => countIn(image, texts.gameOver).red > 1000,
    isPaused: (image) => countIn(image, texts.paused).blue > 1000,
    // No "Game Over" left, not even in part (a food cube there has about 70
    // red pixels).
    overGone: (image) => countIn(image, texts.gameOver).red < 100,
    titleShown: (image) => countIn(image, texts.title).lit > 500,
    scoreShown: (image) => countIn(image, texts.score).lit > 100,
    // The rows of the title and the score, from the top.
    topBand: below,
    // Where the snake is: the mean position of its colours (teal, green)
    // below the title and the score, in canvas pixels.
    snakeAt: (image) => {
      let n = 0, sx = 0, sy = 0;
      for (let y = below; y < kH; ++y)
        for (let x = 0; x < kW; ++x) {
          const i = (y * kW + x) * 3;
          const [r, g, b] = [image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]];
          if (g > r + 60 && b > r + 40) ++n, sx += x, sy += y;
        }
      return n ? {x: Math.round(sx / n), y: Math.round(sy / n)} : {x: NaN, y: NaN};
    },
  };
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

// ---- Verdicts: one line a check, and the count at the end ----
const tally = {engine: '', passed: 0, failed: 0};
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (ok) ++tally.passed;
  else ++tally.failed;
}
// What this engine cannot be made to do under automation, said plainly
// rather than left out in silence.
function notHere(what, why) {
  console.log(`not in ${tally.engine}: ${what}, because ${why}`);
}
// A scenario: a run of checks on one page. A wait that times out or a driver
// that fails ends it as one failed check; the next scenario still runs.
async function scenario(name, run) {
  try {
    await run();
  } catch (error) {
    check(false, `${name}: ${error.message.replace(/\n/g, '; ')}`);
  }
}
// Prints "N passed, N failed"; true when something passed and nothing failed.
function summary() {
  console.log(`${tally.passed} passed, ${tally.failed} failed`);
  return tally.passed > 0 && tally.failed === 0;
}

// ---- The game page ----

// Screenshots go to BUILD_DIR/browser-test/ENGINE, and to COILRUN_SCREENSHOTS
// as well when it names a folder.
const shots = {dir: '', keep: ''};
function useEngine(name, buildDir) {
  tally.engine = name;
  shots.dir = path.join(buildDir, 'browser-test', name);
  shots.keep = process.env.COILRUN_SCREENSHOTS || '';
  fs.mkdirSync(shots.dir, {recursive: true});
}
function save(name, png) {
  fs.writeFileSync(path.join(shots.dir, `${name}.png`), png);
  if (shots.keep) fs.writeFileSync(path.join(shots.keep, `${name}.png`), png);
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
    return this.waitFor('frame-rate lines on the console', kFirstFramesTimeout, () => this.rates.length >= from + 2);
  }

  // The canvas as the game drew it, 800 x 600, kept under `name`.
  async shot(name) {
    const png = await this.raw.canvasPng();
    save(name, png);
    return toBuffer(decodePng(png));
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
      check(this.problems.length === 0,
            `no unexpected console errors or warnings${this.problems.length ? ': ' + this.problems.join('; ') : ''}`);
      await this.raw.close();
    }
  }
}

module.exports = {
  kW, kH, kFirstFramesTimeout, kStateTimeout,
  decodePng, encodePng, crop, rgbAt, countIn, roughness, familyOf, toBuffer,
  kSharpEnough, boardSharpness, scaledUp, screenJudge, followsBox, describeBuffer,
  check, notHere, scenario, summary, useEngine, save, pause, openGame,
};
