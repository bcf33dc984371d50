// The web site in one browser engine, served as a careful static host serves
// it (a strict Content-Security-Policy, nosniff), played as a player would:
// the scenarios of tests/web/player.js, tests/web/kept-paused-heard.js,
// tests/web/density.js and tests/web/browsers.js on every engine, and those
// of tests/web/chromium-only.js where the engine has Chromium's DevTools
// protocol. Judged from screenshots of the canvas with the desktop pixel
// tests' probes, text areas and measures, which the probe-points tool prints
// from the game's own sources (tests/web/probes.js). Prints one line a check,
// "ok" or "FAIL", and "N passed, N failed" last; fails when any check did.
//
// usage: node tests/web/browser-test.js ENGINE SITE_DIR BUILD_DIR PROBE_POINTS_JS SAME_FRAME_JS
//   ENGINE: chromium (Debian's Chromium, playwright-core), firefox (Debian's
//   Firefox ESR, puppeteer-core) or webkit (Debian's WebKitGTK MiniBrowser,
//   selenium-webdriver); firefox and webkit need an X display
//   (tests/with-display.sh). The npm packages on NODE_PATH (tools/web.sh
//   installs them in BUILD_DIR). Screenshots go to BUILD_DIR/browser-test/ENGINE;
//   COILRUN_SCREENSHOTS=DIR keeps them there as well. PROBE_POINTS_JS and
//   SAME_FRAME_JS: the build's web_probe_points.js and web_same_frame.js.
'use strict';
const os = require('os');
const {serve} = require('../../tools/web-server.js');
const {desktopWindow, openGame, setUp} = require('./driver.js');
const {median} = require('./measures.js');
const {readProbes} = require('./probes.js');
const {finish, forEngine, notHere} = require('./verdicts.js');
const player = require('./player.js');
const density = require('./density.js');
const browsers = require('./browsers.js');
const chromiumOnly = require('./chromium-only.js');
const keptPausedHeard = require('./kept-paused-heard.js');

const kEngines = ['chromium', 'firefox', 'webkit'];

async function main() {
  const [name, siteDir, buildDir, probeTool, sameFrameTool] = process.argv.slice(2);
  if (!kEngines.includes(name) || !siteDir || !buildDir || !probeTool || !sameFrameTool)
    throw new Error(`usage: browser-test.js ${
        kEngines.join('|')} SITE_DIR BUILD_DIR PROBE_POINTS_JS SAME_FRAME_JS`);
  const probes = readProbes(probeTool);
  forEngine(name);
  setUp(name, buildDir, probes.frame);
  console.log(`first food under the browser's C runtime: (${probes.food.join(', ')})`);

  const server = await serve(siteDir, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const engine = await require(`./engines/${name}.js`).launch();
  try {
    const game = await openGame(engine, desktopWindow(probes.frame));
    console.log(`${name} ${engine.version}`);
    await game.goto(url);
    await player.atTheKeyboard(game, probes);
    await player.withAPad(game, probes);
    if (!engine.cannot.devtools) await chromiumOnly.accessibilityAndLayout(game);
    await keptPausedHeard.paused(game, probes);
    await keptPausedHeard.kept(game, probes, engine); // last: its storage throws from then on
    await game.close();
    console.log(`frame rate in ${name}: median ${median(game.rates)} fps (${game.rates.join(' ')}) on ${
        os.cpus()[0].model}`);

    await player.offline(engine, siteDir, probes);
    await player.newBuild(engine, siteDir, probes);
    await density.boxes(engine, url, probes, sameFrameTool);
    await browsers.olderBrowsers(engine, siteDir, probes);
    await keptPausedHeard.heard(engine, url, probes);

    if (engine.cannot.devtools) {
      notHere('the accessibility tree, layout shift, installability, other screens and phones, touch, ' +
              'no JavaScript, failed downloads, no WebGL 2',
              `${engine.cannot.devtools}: tests/web/chromium-only.js runs them in Chromium`);
    } else {
      await chromiumOnly.installable(engine, url, server, probes);
      await chromiumOnly.screens(engine, url, probes);
      await chromiumOnly.noJavaScript(engine, url, probes);
      await chromiumOnly.downloads(engine, url, probes);
    }
  } finally {
    await engine.close();
  }
  try {
    if (!engine.cannot.devtools) await chromiumOnly.noWebGl2(url, probes);
  } finally {
    server.close();
  }
}

finish(main);
