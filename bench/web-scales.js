// The page's frame rate at several pixel counts in headless Chromium: the
// design frame's CSS box (800 x 600) at device scale factors 1, 1.5 and 2,
// and the page full screen on a 1920 x 1080 screen at scales 1 and 2. The
// page gives the drawing buffer the box's device pixels (up to its fill
// budget), and the game draws its picture at them, so these are what a denser
// screen or a full screen costs. The rates are the game's own frame-rate
// lines, on the start screen.
//
// usage: node bench/web-scales.js ROUNDS SECONDS RENDERER RENDERER_PATTERN
//   RENDERER as for bench/web-pacing.js: swiftshader, or gl (under
//   tests/with-display.sh); with playwright-core on NODE_PATH;
//   bench/web-scales.sh runs it. Fails when WebGL's renderer does not match
//   RENDERER_PATTERN (a regular expression), so a run meant for llvmpipe
//   cannot quietly measure something else.
'use strict';
const path = require('path');
const {serve} = require('../tools/web-server.js');
const {frameRate} = require('../tests/frame-rate-line.js');
const {desktopWindow, pause, webglRenderer} = require('../tests/web/driver.js');
const {chromiumFlags, launchChromium} = require('../tests/web/engines/launch.js');
const {median} = require('../tests/web/measures.js');
const {readProbes} = require('../tests/web/probes.js');

// The desktop window of the browser test (its canvas the design frame's
// size) at three scales, and a full screen at two.
function casesFor(frame) {
  const box = (scale) => ({...desktopWindow(frame), deviceScaleFactor: scale,
                           name: `${frame.width} x ${frame.height} box, scale ${scale}`});
  return [
    box(1), box(1.5), box(2),
    {name: 'full screen 1920 x 1080', viewport: {width: 1920, height: 1080}, deviceScaleFactor: 1,
     fullScreen: true},
    // 3840 x 2160 device pixels, over the page's fill budget: what the budget
    // allows at most.
    {name: 'full screen, scale 2', viewport: {width: 1920, height: 1080}, deviceScaleFactor: 2,
     fullScreen: true},
  ];
}
const kStartTimeout = 60000; // ms: software WebGL, a loaded machine

async function measure(browser, url, c, seconds) {
  const context = await browser.newContext({viewport: c.viewport, deviceScaleFactor: c.deviceScaleFactor});
  const page = await context.newPage();
  const rates = [];
  page.on('console', (m) => {
    if (frameRate(m.text()) !== null) rates.push(frameRate(m.text()));
  });
  try {
    await page.goto(url);
    const until = async (what, done) => {
      const end = Date.now() + kStartTimeout;
      while (!(await done())) {
        if (Date.now() > end) throw new Error(`${c.name}: timed out waiting for ${what}`);
        await pause(100);
      }
    };
    await until('frame-rate lines', () => rates.length >= 2);
    if (c.fullScreen) {
      await page.click('#fullscreen'); // a click: the browser grants full screen only to a gesture
      await page.mouse.move(c.viewport.width / 2, c.viewport.height / 2); // off the bar, which then hides
      await until('full screen', () => page.evaluate(() => document.fullscreenElement !== null));
    }
    // The buffer follows the box a frame after it is measured: settled once
    // it is the same across a frame-rate line, that is, a second of frames.
    const size = () => page.evaluate(() => {
      const canvas = document.getElementById('canvas'), box = canvas.getBoundingClientRect();
      return {width: canvas.width, height: canvas.height, boxWidth: box.width, boxHeight: box.height};
    });
    let buffer = await size(), settled = false;
    while (!settled) {
      const line = rates.length;
      await until('a frame-rate line', () => rates.length > line);
      const now = await size();
      settled = now.width === buffer.width && now.height === buffer.height;
      buffer = now;
    }
    const from = rates.length; // lines from here on count frames at that size only
    await pause(seconds * 1000);
    const lines = rates.slice(from);
    if (lines.length === 0) throw new Error(`${c.name}: no frame-rate lines in ${seconds} s`);
    const renderer = await page.evaluate(webglRenderer);
    return {fps: lines.reduce((a, b) => a + b, 0) / lines.length, buffer, renderer};
  } finally {
    await context.close();
  }
}

async function main() {
  const [rounds, seconds, rendererName, rendererPattern] = process.argv.slice(2);
  const cases = casesFor(readProbes().frame);
  const server = await serve(path.join(__dirname, '..', 'build-web', 'site'), 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await launchChromium({renderer: rendererName});
  const results = cases.map(() => []);
  let renderer = '';
  const buffers = [];
  try {
    // Round by round, each case in turn: a machine that slows down during
    // the run slows every case alike.
    for (let r = 0; r < Number(rounds); ++r)
      for (const [i, c] of cases.entries()) {
        const m = await measure(browser, url, c, Number(seconds));
        renderer = m.renderer;
        if (!new RegExp(rendererPattern).test(renderer))
          throw new Error(`WebGL's renderer is "${renderer}", not ${rendererPattern}`);
        results[i].push(m.fps);
        buffers[i] = m.buffer;
        console.log(`round ${r + 1} ${c.name}: ${m.fps.toFixed(1)} fps, buffer ${m.buffer.width} x ${
            m.buffer.height}`);
      }
    console.log(`Chromium ${browser.version()}; WebGL renderer: ${renderer}`);
    console.log(`flags: ${chromiumFlags(rendererName).join(' ')}`);
    console.log(`means of the frame-rate lines over ${seconds} s on the start screen, medians over ${
        rounds} rounds:`);
    console.log('case                       CSS box       buffer       Mpx    fps  of scale 1');
    const base = median(results[0]);
    for (const [i, c] of cases.entries()) {
      const b = buffers[i], fps = median(results[i]);
      console.log(`${c.name.padEnd(26)} ${`${b.boxWidth} x ${b.boxHeight}`.padEnd(13)} ${
          `${b.width} x ${b.height}`.padEnd(12)} ${(b.width * b.height / 1e6).toFixed(2).padStart(4)} ${
          fps.toFixed(1).padStart(6)} ${(fps / base).toFixed(2).padStart(11)}`);
    }
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((error) => {
  console.error(error.message);
  process.exit(1);
});
