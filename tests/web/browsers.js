// The page in browsers that know less than the engines under test, or refuse
// it something, played on those engines: a script of the test's own, loaded
// before page.js, makes the engine answer as such a browser would, or the
// host's policy leaves out what such a browser does not know. Where the game
// can run, it runs (its drawing buffer follows the canvas's box) with no
// message and no error; where it cannot, the page says why, and nothing of
// the game is downloaded.
'use strict';
const {execFileSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {serve} = require('../../tools/web-server.js');
const {kFirstFramesTimeout, describeBuffer, desktopWindow, followsBox, openGame} = require('./driver.js');
const {check, scenario} = require('./verdicts.js');

// ResizeObserver entries as a browser gives them: `shape` makes today's into
// that browser's.
const observerAs = (shape) => `
  const Observer = ResizeObserver;
  window.ResizeObserver = class extends Observer {
    constructor(callback) {
      super((entries, observer) => callback(entries.map(${shape}), observer));
    }
  };`;

// quirk: the script run before page.js; policy: the policy the host sends,
// made from the site's; act(game): what the player does once the game runs;
// told: what the page must say instead of starting the game; allowed: what
// the engine says of it on the console.
const kBrowsers = [
  {what: 'ResizeObserver entries without contentBoxSize (Safari before 15.4)',
   quirk: observerAs('(e) => ({target: e.target, contentRect: e.contentRect})')},
  {what: 'ResizeObserver entries with one box, not a list (Firefox before 92)',
   quirk: observerAs(
       '(e) => ({target: e.target, contentRect: e.contentRect, contentBoxSize: e.contentBoxSize[0]})')},
  {what: 'a refused exit from full screen (the page already left it, say)',
   quirk: `
     Object.defineProperty(Document.prototype, 'fullscreenEnabled', {get: () => true});
     Object.defineProperty(Document.prototype, 'fullscreenElement', {get() { return this.documentElement; }});
     Document.prototype.exitFullscreen = () => Promise.reject(new TypeError('Not in full screen.'));`,
   act: (game) => game.evaluate(() => document.getElementById('fullscreen').click())},
  {what: "a browser that does not know 'wasm-unsafe-eval' (Firefox before 102, Safari before 16)",
   policy: (p) => p.replace(" 'wasm-unsafe-eval'", ''), told: /too old/,
   allowed: [/blocked WebAssembly|WebAssembly.*Content Security Policy/i]},
];

async function olderBrowsers(engine, siteDir, probes) {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'coilrun-browsers-'));
  try {
    for (const [i, c] of kBrowsers.entries()) {
      // The site with the script before page.js, its service worker written
      // for that page.
      const dir = path.join(scratch, String(i));
      fs.cpSync(siteDir, dir, {recursive: true});
      if (c.quirk) {
        fs.writeFileSync(path.join(dir, 'quirk.js'), c.quirk);
        const page = path.join(dir, 'index.html');
        const html = fs.readFileSync(page, 'utf8');
        if (!html.includes('<script src="page.js"'))
          throw new Error('index.html loads no page.js to put a script before');
        fs.writeFileSync(page, html.replace('<script src="page.js"',
                                            '<script src="quirk.js"></script>\n<script src="page.js"'));
        execFileSync(process.execPath, [path.join(__dirname, '../../tools/web-precache.js'), dir]);
      }
      const server = await serve(dir, 0, {policy: c.policy || true});
      const game = await openGame(engine, desktopWindow(probes.frame), c.allowed);
      await scenario(c.what, async () => {
        await game.goto(`http://127.0.0.1:${server.address().port}/`);
        if (c.told) {
          // Loaded, when the service worker would have been registered.
          await game.waitFor('the page\'s message, the page loaded', kFirstFramesTimeout,
                             async () => await game.message() !== '' &&
                                         await game.evaluate(() => document.readyState === 'complete'));
          const said = await game.message();
          const downloads = server.served.filter((s) => /^\/coilrun\./.test(s.url)).map((s) => s.url);
          const fetched = downloads.length ? `downloads ${downloads.join(', ')}`
                                           : 'downloads nothing of the game';
          check(c.told.test(said) && downloads.length === 0,
                `${c.what}: the page says ${JSON.stringify(said)}, and ${fetched}`);
          return;
        }
        await game.started();
        if (c.act) await c.act(game);
        const seen = game.rates.length;
        await game.waitFor('two more frame-rate lines', kFirstFramesTimeout,
                           () => game.rates.length >= seen + 2);
        const buffer = await game.drawingBuffer();
        const said = await game.message();
        check(said === '' && followsBox(buffer), `${c.what}: the game runs, ${describeBuffer(buffer)}${
            said ? `, but the page says ${JSON.stringify(said)}` : ''}`);
      });
      await game.close();
      server.close();
    }
  } finally {
    fs.rmSync(scratch, {recursive: true, force: true});
  }
}

module.exports = {olderBrowsers};
