// Frames drawn against frames shown in headless Chromium, for two web builds
// measured in turn in one browser: the game's own frame-rate lines (frames
// drawn) and the page's animation frames (frames shown), over the same
// stretch of the start screen, in a desktop window whose canvas is the design
// frame.
//
// usage: node bench/web-pacing.js BEFORE_DIR AFTER_DIR ROUNDS SECONDS RENDERER
//   RENDERER: swiftshader, or gl (ANGLE on the display's OpenGL: run under
//   tests/with-display.sh for Mesa's llvmpipe); Chromium's command line as
//   tests/web/engines/launch.js gives it. With playwright-core on NODE_PATH;
//   bench/web-pacing.sh runs it.
'use strict';
const os = require('os');
const {serve} = require('../tools/web-server.js');
const {frameRate} = require('../tests/frame-rate-line.js');
const {desktopWindow, webglRenderer} = require('../tests/web/driver.js');
const {chromiumFlags, launchChromium} = require('../tests/web/engines/launch.js');
const {median} = require('../tests/web/measures.js');
const {readProbes} = require('../tests/web/probes.js');

// A page of `url` (`options`: playwright's, for its viewport and pixel ratio)
// past its start-up; `prepare(page)`, when given, runs then, before the
// measured stretch.
async function measure(browser, url, seconds, options, prepare = async () => {}) {
  const page = await browser.newPage(options);
  const rates = [];
  page.on('console', (m) => {
    if (frameRate(m.text()) !== null) rates.push({rate: frameRate(m.text()), at: Date.now()});
  });
  // Counted from the start, beside whatever the page itself does.
  await page.addInitScript(() => {
    window.framesShown = 0;
    const tick = () => {
      ++window.framesShown;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  await page.goto(url);
  const end = Date.now() + 60000;
  while (rates.length < 3 && Date.now() < end) await page.waitForTimeout(100); // past start-up
  if (rates.length < 3) throw new Error(`no frame-rate lines from ${url}`);
  await prepare(page);
  const from = {line: rates.length, time: Date.now(), shown: await page.evaluate(() => window.framesShown)};
  await page.waitForTimeout(seconds * 1000);
  const to = {line: rates.length, time: Date.now(), shown: await page.evaluate(() => window.framesShown)};
  const lines = rates.slice(from.line, to.line).map((r) => r.rate);
  const renderer = await page.evaluate(webglRenderer);
  await page.close();
  return {
    drawn: lines.reduce((a, b) => a + b, 0) / lines.length,
    shown: (to.shown - from.shown) / ((to.time - from.time) / 1000),
    renderer,
  };
}

// The desktop window of the browser test, its canvas the design frame's size.
// Rounds of `seconds` each, the cases in turn within a round, so that a
// machine's drift falls on all of them alike; each round's figures printed,
// then the machine's. cases: {name: {url, prepare}}. Returns {name: [measure's figures]}.
async function alternate(browser, cases, rounds, seconds, options) {
  const results = Object.fromEntries(Object.keys(cases).map((name) => [name, []]));
  let webgl = '';
  for (let r = 0; r < rounds; ++r)
    for (const [name, {url, prepare}] of Object.entries(cases)) {
      const m = await measure(browser, url, seconds, options, prepare);
      webgl = m.renderer;
      results[name].push(m);
      console.log(`round ${r + 1} ${name}: drawn ${m.drawn.toFixed(1)} fps, shown ${
          m.shown.toFixed(1)} fps`);
    }
  console.log(`cpu: ${os.cpus()[0].model}, ${os.cpus().length} cores; Chromium ${browser.version()}; ${
      webgl}`);
  return results;
}

function benchWindow() {
  return desktopWindow(readProbes().frame);
}

async function main() {
  const [beforeDir, afterDir, rounds, seconds, renderer] = process.argv.slice(2);
  const options = benchWindow();
  // Without the policy: an earlier page may predate it.
  const servers = {before: await serve(beforeDir, 0, {policy: false}),
                   after: await serve(afterDir, 0, {policy: false})};
  const url = (name) => `http://127.0.0.1:${servers[name].address().port}/`;
  const browser = await launchChromium({renderer});
  try {
    const results = await alternate(browser, {before: {url: url('before')}, after: {url: url('after')}},
                                    Number(rounds), Number(seconds), options);
    console.log(`flags: ${chromiumFlags(renderer).join(' ')}`);
    console.log(`medians over ${rounds} rounds of ${seconds} s on the start screen:`);
    console.log('build    drawn fps  shown fps  drawn/shown');
    for (const name of ['before', 'after']) {
      const drawn = median(results[name].map((m) => m.drawn));
      const shown = median(results[name].map((m) => m.shown));
      console.log(`${name.padEnd(8)} ${drawn.toFixed(1).padStart(9)} ${shown.toFixed(1).padStart(10)} ${
          (drawn / shown).toFixed(2).padStart(12)}`);
    }
  } finally {
    await browser.close();
    for (const s of Object.values(servers)) s.close();
  }
}

if (require.main === module) {
  main().catch((error) => {
    console.error(error.message);
    process.exit(1);
  });
}

module.exports = {measure, alternate, benchWindow};
