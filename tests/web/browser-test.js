// The web site in one browser engine, served as a careful static host serves
// it (a strict Content-Security-Policy, nosniff), played as a player would:
// the scenarios of tests/web/player.js, tests/web/kept-paused-heard.js,
// tests/web/density.js and tests/web/browsers.js on every engine, and in Chromium those of
// tests/web/chromium-only.js too. Judged
// from screenshots of the canvas with the desktop pixel tests' probes and
// text areas, which the probe-points tool prints from the game's own sources.
// Prints one line a check, "ok" or "FAIL", and "N passed, N failed" last;
// fails when any check did.
//
// usage: node tests/web/browser-test.js ENGINE SITE_DIR BUILD_DIR PROBE_POINTS_JS
//   ENGINE: chromium (Debian's Chromium, playwright-core), firefox (Debian's
//   Firefox ESR, puppeteer-core) or webkit (Debian's WebKitGTK MiniBrowser,
//   selenium-webdriver); firefox and webkit need an X display
//   (tests/with-display.sh). The npm packages on NODE_PATH (tools/web.sh
//   installs them in BUILD_DIR). Screenshots go to BUILD_DIR/browser-test/ENGINE;
//   COILRUN_SCREENSHOTS=DIR keeps them there as well.
'use strict';
const {execFileSync} = require('child_process');
const os = require('os');
const {serve} = require('../../tools/web-server.js');
const {check, notHere, openGame, summary, useEngine} = require('./harness.js');
const player = require('./player.js');
const density = require('./density.js');
const browsers = require('./browsers.js');
const chromiumOnly = require('./chromium-only.js');
const keptPausedHeard = require('./kept-paused-heard.js');

const kEngines = ['chromium', 'firefox', 'webkit'];

// What each engine says, on its own, when the page reloads with the server
// gone: its check for a newer service worker finds no server.
const kOfflineNoise = {
  chromium: [/Failed to update a ServiceWorker|An unknown error occurred when fetching the script/],
  firefox: [],
  webkit: [],
};

async function main() {
  const [name, siteDir, buildDir, probeTool] = process.argv.slice(2);
  if (!kEngines.includes(name) || !siteDir || !buildDir || !probeTool)
    throw new Error(`usage: browser-test.js ${kEngines.join('|')} SITE_DIR BUILD_DIR PROBE_POINTS_JS`);
  useEngine(name, buildDir);
  const probes = JSON.parse(execFileSync(process.execPath, [probeTool], {encoding: 'utf8'}));
  console.log(`first food under the browser's C runtime: (${probes.food.join(', ')})`);

  const server = await serve(siteDir, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const engine = await require(`./engines/${name}.js`).launch();
  try {
    const game = await openGame(engine, player.kDesktop);
    console.log(`${name} ${engine.version}`);
    await game.goto(url);
    await player.atTheKeyboard(game, probes);
    await player.withAPad(game, probes);
    if (name === 'chromium') await chromiumOnly.desktopWindow(game, probes);
    await keptPausedHeard.paused(game, probes);
    await keptPausedHeard.kept(game, probes, engine); // last: its storage throws from then on
    await game.close();
    const sorted = [...game.rates].sort((a, b) => a - b);
    console.log(`frame rate in ${name}: median ${sorted[sorted.length >> 1]} fps (${game.rates.join(' ')}) on ${
        os.cpus()[0].model}`);

    await player.offline(engine, siteDir, probes, kOfflineNoise[name]);
    await player.newBuild(engine, siteDir, probes, kOfflineNoise[name]);
    await density.boxes(engine, url, probes);
    await browsers.olderBrowsers(engine, siteDir);
    await keptPausedHeard.heard(engine, url, probes, player.kDesktop);

    if (name === 'chromium') {
      await chromiumOnly.installable(engine, url, server);
      await chromiumOnly.screens(engine, url, probes);
      await chromiumOnly.noJavaScript(engine, url);
      await chromiumOnly.downloads(engine, url);
    } else {
      notHere('the accessibility tree, layout shift, installability, other screens and phones, touch, ' +
              'no JavaScript, failed downloads, no WebGL 2',
              'those scenarios need Chromium\'s DevTools protocol, Layout Instability API, device emulation or ' +
              'request blocking: tests/web/chromium-only.js runs them in Chromium');
    }
  } finally {
    await engine.close();
  }
  try {
    if (name === 'chromium') await chromiumOnly.noWebGl2(url);
  } finally {
    server.close();
  }
}

main().then(
    () => process.exit(summary() ? 0 : 1),
    (error) => {
      check(false, error.stack || error.message);
      summary();
      process.exit(1);
    });
