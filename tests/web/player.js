// The site as a player meets it, the same on every engine. In a desktop-sized
// window, served under the strict policy: the start screen's scene at the
// desktop pixel test's probes, with its title, score and prompt; a tap of Left
// shorter than a frame into a game over on a blurred scene; Space back to the
// start screen with score 0; Tab from the game to the Full screen button and
// Shift+Tab back; the button by the keyboard, full screen giving the canvas
// the whole screen and its drawing buffer the screen's pixels; Escape
// ignored; one frame drawn per frame shown; a lost and restored WebGL
// context; a game pad plugged in, its d-pad, A, stick and Start played, and
// unplugged. After a first visit that downloads each file once, within its
// budget of bytes: the server stopped, the page reloaded through its service
// worker, and the game played. A returning player after a new build: never
// on a mix of two builds while the host serves one (the new sw.js uploaded
// first); the new build whole by the second visit once the files agree, and
// offline, the old build's cache gone; offered to a tab kept open at its next
// Game Over; from a host that rewrites a file, after a day. Every page ends
// with no console error, page error or failed request.
'use strict';
const {execFileSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {serve} = require('../../tools/web-server.js');
const {kStateTimeout, describeBuffer, desktopWindow, followsBox, openGame} = require('./driver.js');
const {countIn, familyOf, rgbAt, roughness, screenJudge} = require('./measures.js');
const {check, notHere, scenario} = require('./verdicts.js');

// The start screen against the desktop pixel tests' probes and texts.
function checkStartScreen(image, probes, where) {
  const judge = screenJudge(probes);
  for (const p of probes.probes) {
    const family = familyOf(rgbAt(image, p.x, p.y), probes.families);
    check(family === p.family, `${where}: ${p.what} at (${p.x}, ${p.y}) looks like ${p.family}: ${family}`);
  }
  check(judge.isWaiting(image), `${where}: start prompt`);
  check(judge.titleShown(image), `${where}: title`);
  check(judge.scoreShown(image), `${where}: score`);
}

// The page in a desktop window, from the start screen through a game and back,
// the keyboard's way to the button, the frames, a lost context. Leaves the
// page open.
async function atTheKeyboard(game, probes) {
  const judge = screenJudge(probes);
  const {frame} = probes; // the desktop window's canvas box
  let waiting = null, sharp = 0;

  // What makes a refused script or style show on the console.
  if (game.headers) {
    const policy = game.headers['content-security-policy'] || '';
    check(/script-src 'self' 'wasm-unsafe-eval'/.test(policy) && /style-src 'self'/.test(policy) &&
              game.headers['x-content-type-options'] === 'nosniff',
          `served under a strict policy: ${policy}`);
  } else {
    notHere('the policy headers', 'its WebDriver shows no response headers');
  }

  await scenario('the start screen', async () => {
    await game.started();
    check(game.rates.every((r) => r > 0), `frame-rate lines once a second: ${game.rates.join(', ')}`);
    waiting = await game.shot('browser-waiting');
    check(waiting.shown.width === frame.width && waiting.shown.height === frame.height,
          `the canvas is shown at ${frame.width} x ${frame.height}: ${waiting.shown.width} x ${
              waiting.shown.height}`);
    checkStartScreen(waiting, probes, 'desktop');
    const headAt = probes.probes.find((p) => p.what === 'head top');
    const bodyAt = probes.probes.find((p) => p.what === 'body segment top');
    check(rgbAt(waiting, headAt.x, headAt.y).g < rgbAt(waiting, bodyAt.x, bodyAt.y).g,
          'the head is darker than the body');
    // The background outside the ring: the clear colour, within 3/255.
    const corner = rgbAt(waiting, 2, 2);
    check([corner.r, corner.g, corner.b].every((v, i) => Math.abs(v - probes.background[i]) <= 3 / 255),
          `background (2, 2) is the clear colour within 3/255: ${
              [corner.r, corner.g, corner.b].map((v) => Math.round(v * 255))}`);
    sharp = roughness(waiting, probes.blur.band);
  });

  // What a search engine shows of the page, and where a screen reader's
  // landmarks take its user: to the game and its help line.
  await scenario('the page describes itself', async () => {
    const page = await game.evaluate(() => {
      const description = document.querySelector('meta[name="description"]');
      const main = document.querySelectorAll('main');
      return {description: description ? description.content : '', mains: main.length,
              holds: main.length === 1 && main[0].contains(document.getElementById('canvas')) &&
                     main[0].contains(document.getElementById('help')),
              htmlHeight: document.documentElement.getBoundingClientRect().height, innerHeight};
    });
    check(/Coilrun/.test(page.description) && page.description.length >= 50 && page.description.length <= 160,
          `a description of 50 to 160 characters that names the game: "${page.description}"`);
    check(page.mains === 1 && page.holds,
          `one main landmark, holding the game and its help line: ${page.mains}`);
    check(page.htmlHeight === page.innerHeight, `the page is the window's height: ${page.htmlHeight} of ${
        page.innerHeight}`);
  });

  // The snake turns left along row 9 and runs into the edge. The page queues
  // the press, so the game sees it.
  await scenario('a tap of Left into "Game Over"', async () => {
    await game.tap('ArrowLeft');
    await game.waitForScreen('the start prompt gone after a tap of Left', 'browser-playing',
                             judge.promptGone);
    check(true, 'a tap of Left shorter than a frame starts the game');
    const over = await game.waitForScreen('"Game Over"', 'browser-game-over', judge.isOver);
    check(true, '"Game Over"');
    const blurred = roughness(over, probes.blur.band);
    check(blurred < probes.blur.share * sharp,
          `the scene under it is blurred: roughness ${blurred.toFixed(2)} vs ${sharp.toFixed(2)}`);
    // Read out to a player who cannot see it: the end, the score the game
    // shows, and the way on.
    const said = await game.until(() => game.helpLine(), (text) => /^Game Over/.test(text));
    check(/^Game Over\. Score: 0\. Best: 0\. Space or a tap starts a new game\.$/.test(said),
          `the live line says the game is over, its score, the best and how to go on: "${said}"`);
  });

  await scenario('Space: a new game', async () => {
    const again = await game.holdUntil(' ', 'the start screen again', 'browser-restarted', judge.isWaiting);
    check(judge.overGone(again),
          `"Game Over" is gone: ${countIn(again, probes.texts.gameOver).red} red pixels where it was`);
    // Title and score 0 as at the start: their band matches within 3/255.
    let topBandSame = true;
    for (let i = 0; i < frame.width * judge.topBand * 3; ++i)
      topBandSame &&= Math.abs(waiting.pixels[i] - again.pixels[i]) <= 3;
    check(topBandSame, 'title and score 0 as at the start');
    const said = await game.until(() => game.helpLine(), (text) => /^New game/.test(text));
    check(/^New game: Left, Right or Up starts it, then the arrow keys or a swipe steer\.$/.test(said),
          `the live line says how the new game starts and steers: "${said}"`);
  });

  // The page keeps Tab from the game, so the keyboard can reach the button.
  await scenario('Tab and Shift+Tab', async () => {
    const focused = () => game.focused();
    check(await focused() === 'canvas', `the game has the keyboard at the start: ${await focused()}`);
    await game.press('Tab');
    const on = await game.until(focused, (id) => id === 'fullscreen');
    check(on === 'fullscreen', `Tab moves to the Full screen button: ${on}`);
    // The game's focus ring is drawn by its box, around the canvas.
    const focus = () => game.evaluate(() => ({
      id: document.activeElement.id, visible: document.activeElement.matches(':focus-visible'),
      ring: getComputedStyle(document.getElementById('frame')).outlineStyle}));
    const away = await focus();
    check(away.ring === 'none',
          `no ring around the game while the button has the keyboard: ${JSON.stringify(away)}`);
    await game.press('Shift+Tab');
    const back = await game.until(focus, (f) => f.id === 'canvas');
    check(back.id === 'canvas' && back.visible && back.ring !== 'none',
          `Shift+Tab back to the game, with a visible focus: ${JSON.stringify(back)}`);
  });

  // Enter on the button: the page takes the screen, and the keyboard goes
  // back to the game, whose Space the button would otherwise take.
  await scenario('the Full screen button by the keyboard', async () => {
    await game.evaluate(() => document.getElementById('canvas').focus());
    const state = () => game.evaluate(() => ({
      full: document.fullscreenElement !== null, focused: document.activeElement.id,
      label: document.getElementById('fullscreen').textContent}));
    await game.press('Tab');
    const on = await game.until(state, (s) => s.focused === 'fullscreen');
    check(on.focused === 'fullscreen', `Tab from the game to the Full screen button: ${JSON.stringify(on)}`);
    await game.press('Enter');
    const isFull = (s) => s.full && s.label === 'Leave full screen' && s.focused === 'canvas';
    const full = await game.until(state, isFull);
    check(isFull(full),
          `Enter: full screen, the button says how to leave, the game has the keyboard: ${
              JSON.stringify(full)}`);
    // The canvas is the whole screen, not a 4:3 box in it: the game draws its
    // picture between black bars at the screen's pixels.
    const whole = (b) => b.boxWidth === b.innerWidth && b.boxHeight === b.innerHeight && followsBox(b);
    const filled = await game.until(() => game.drawingBuffer(), whole);
    check(whole(filled), `full screen: the canvas is the whole ${filled.innerWidth} x ${
        filled.innerHeight} screen, ${describeBuffer(filled)}`);
    await game.pageShot('browser-full-screen');
    await game.press('Tab');
    await game.press('Enter');
    const isWindow = (s) => !s.full && s.label === 'Full screen' && s.focused === 'canvas';
    const left = await game.until(state, isWindow);
    check(isWindow(left), `Tab, Enter: the window again, the game has the keyboard: ${JSON.stringify(left)}`);
    const again = (b) => b.boxWidth === frame.width && b.boxHeight === frame.height &&
                         b.width === frame.width && b.height === frame.height;
    const size = await game.until(() => game.drawingBuffer(), again);
    check(again(size),
          `the canvas ${frame.width} x ${frame.height} again, and its buffer: ${describeBuffer(size)}`);
  });

  await scenario('Escape', async () => {
    await game.raw.keyDown('Escape');
    const seen = game.rates.length;
    await game.waitFor('frame-rate lines after Escape', kStateTimeout, () => game.rates.length >= seen + 2);
    await game.raw.keyUp('Escape');
    check(true, 'Escape leaves the game running');
  });

  // Frames shown: the page's animation frames, counted beside the game's.
  // Frames drawn: the game's own frame-rate lines over the same stretch.
  await scenario('one game frame per frame shown', async () => {
    await game.evaluate(() => {
      window.framesShown = 0;
      const tick = () => {
        ++window.framesShown;
        requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
    });
    const seen = game.rates.length;
    await game.waitFor('a frame-rate line', kStateTimeout, () => game.rates.length > seen);
    const framesShown = () => game.evaluate(() => window.framesShown);
    const from = {line: game.rates.length, time: Date.now(), shown: await framesShown()};
    await game.waitFor('five more frame-rate lines', kStateTimeout, () => game.rates.length >= from.line + 5);
    const to = {line: game.rates.length, time: Date.now(), shown: await framesShown()};
    const drawn = game.rates.slice(from.line, to.line).reduce((a, b) => a + b, 0) / (to.line - from.line);
    const shown = (to.shown - from.shown) / ((to.time - from.time) / 1000);
    check(Math.abs(drawn - shown) <= 0.1 * shown,
          `frames drawn ${drawn.toFixed(1)} per second, frames shown ${shown.toFixed(1)}: within 10%`);
  });

  // The page says so; restored, the game is back.
  await scenario('a lost context', async () => {
    await game.evaluate(() => {
      const gl = document.getElementById('canvas').getContext('webgl2');
      window.loseContext = gl.getExtension('WEBGL_lose_context');
      window.loseContext.loseContext();
    });
    await game.waitFor('the lost-context message', kStateTimeout,
                       async () => /context was lost/.test(await game.message()));
    check(await game.evaluate(() => document.getElementById('reload').checkVisibility()),
          'a lost context offers Reload');
    check(await game.focused() === 'reload', `the keyboard goes to Reload: ${await game.focused()}`);
    await game.pageShot('browser-context-lost');
    // The game draws nothing while the context is lost: frame-rate lines
    // come again from the page the restore reloads.
    const seen = game.rates.length;
    await game.evaluate(() => window.loseContext.restoreContext());
    await game.started(seen);
    check(await game.message() === '', 'the message is gone once the context is back');
    checkStartScreen(await game.shot('browser-context-restored'), probes, 'after the restored context');
  });
}

// A pad plugged in while the game runs, in the standard layout: the help line
// says how it plays, its d-pad left starts a game that runs into the left
// edge, A starts a new game, its stick pushed right starts one that runs
// into the right, Start a new game again; unplugged, the help line says so.
// Starts and ends on the start screen.
async function withAPad(game, probes) {
  const judge = screenJudge(probes);
  const kDpadLeft = 14, kA = 0, kStart = 9;
  await scenario('a game pad', async () => {
    const waiting = await game.waitForScreen('the start screen', 'browser-pad-waiting', judge.isWaiting);
    const start = judge.snakeAt(waiting);
    await game.connectPad();
    const told = await game.until(() => game.helpLine(), (text) => /d-pad/.test(text));
    check(/d-pad or left stick steers; A or Start starts a new game/.test(told),
          `plugged in, the help line says how a pad plays: "${told}"`);
    await game.pageShot('browser-pad-connected');

    await game.holdPadUntil({buttons: [kDpadLeft]}, 'the game started by the d-pad', 'browser-pad-playing',
                            judge.promptGone);
    const left = await game.waitForScreen('"Game Over" after the d-pad left', 'browser-pad-game-over',
                                          judge.isOver);
    const said = await game.until(() => game.helpLine(), (text) => /^Game Over/.test(text));
    check(said === 'Game Over. Score: 0. Best: 0. A or Start on the pad starts a new game.',
          `with a pad, the live line's way on is the pad's: "${said}"`);
    const leftAt = judge.snakeAt(left);
    check(leftAt.x < start.x - 100, `the d-pad's Left started a game that ended on the left: the snake at ${
        JSON.stringify(leftAt)}, from ${JSON.stringify(start)}`);
    await game.holdPadUntil({buttons: [kA]}, 'the start screen after A', 'browser-pad-restarted',
                            judge.isWaiting);
    check(true, 'A: a new game');

    await game.holdPadUntil({x: 0.9, y: 0.1}, 'the game started by the stick', 'browser-pad-stick-playing',
                            judge.promptGone);
    const right = await game.waitForScreen('"Game Over" after the stick right', 'browser-pad-stick-game-over',
                                           judge.isOver);
    const rightAt = judge.snakeAt(right);
    check(rightAt.x > start.x + 100,
          `the stick pushed right started a game that ended on the right: the snake at ${
              JSON.stringify(rightAt)}, from ${JSON.stringify(start)}`);
    await game.holdPadUntil({buttons: [kStart]}, 'the start screen after Start', 'browser-pad-start',
                            judge.isWaiting);
    check(true, 'Start: a new game');

    await game.removePad();
    const gone = await game.until(() => game.helpLine(), (text) => /gone/.test(text));
    check(/^The pad is gone\. Arrow keys/.test(gone), `unplugged, the help line says so: "${gone}"`);
  });
}

// What a first visit may move, headers included, from a host that sends the
// compressed copies the build writes: the page's promise to a player on a
// slow line. Most of what it moves is already compressed (the font image in
// coilrun.data, the icons), and none is left for a host that stops
// compressing.
const kFirstVisitBudget = 120000; // bytes

// The budget holds where the browser accepts brotli, as every engine does
// from a site on https; WebKit offers only gzip to a plain-http one like the
// test's server. Where the engine's automation keeps no HTTP cache, its worker
// downloads every file again: then the budget holds for each file's first
// download, the part a browser with its cache moves.
function checkFirstVisitBytes(engine, served, total, onceEach) {
  const files = served.filter((s) => s.status === 200 || s.status === 304);
  if (!files.some((s) => /(^|[\s,])br\b/i.test(s.accept))) {
    const accepted = files.map((s) => s.accept)[0] || '';
    notHere(`a first visit within ${kFirstVisitBudget} bytes`,
            `over plain http its requests accept no brotli ("${accepted}"): it moved ${
                engine.cannot.revalidate ? onceEach : total} bytes`);
  } else if (engine.cannot.revalidate) {
    check(onceEach <= kFirstVisitBudget,
          `a first visit's files, each counted once, within ${kFirstVisitBudget} bytes on the wire: ${
              onceEach}`);
  } else {
    check(total <= kFirstVisitBudget,
          `a first visit within ${kFirstVisitBudget} bytes on the wire: ${total}`);
  }
}

// A first visit downloads each file once; then the server goes, and the
// page, reloaded, comes from the service worker and plays.
async function offline(engine, siteDir, probes) {
  const judge = screenJudge(probes);
  const server = await serve(siteDir, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const game = await openGame(engine, desktopWindow(probes.frame), engine.offlineNoise);
  await scenario('offline', async () => {
    await game.goto(url);
    await game.started();
    const controlled = () => game.evaluate(() => navigator.serviceWorker.controller !== null);
    await game.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    await game.waitFor('the service worker in control', kStateTimeout, controlled);
    // What the first visit cost: every answer the server gave until the
    // worker had the game's files. Each file is downloaded once: the worker's
    // copies are the page's own, confirmed unchanged by a "304 Not Modified".
    const whole = server.served.filter((s) => s.status === 200);
    const same = (s, t) => t.url.replace(/\/$/, '/index.html') === s.url.replace(/\/$/, '/index.html');
    const twice = whole.filter((s, i) => whole.findIndex((t) => same(s, t)) !== i);
    const onceEach = server.served.filter((s) => !twice.includes(s));
    const bytes = (answers) => answers.reduce((sum, s) => sum + s.bytes, 0);
    console.log(`first visit: ${server.served.length} requests, ${bytes(server.served)} bytes on the wire (${
        server.served.filter((s) => s.status === 304).length} answered "not modified", ${
        whole.filter((s) => s.coding !== 'identity').length} compressed)`);
    console.log(`first visit's answers: ${
        server.served.map((s) => `${s.url} ${s.status} ${s.coding} ${s.bytes}`).join(', ')}`);
    if (engine.cannot.revalidate) {
      notHere('a first visit downloads each file once', engine.cannot.revalidate);
    } else {
      check(twice.length === 0, `a first visit downloads each file once${
          twice.length ? ': twice ' + twice.map((s) => s.url) : ''}`);
    }
    checkFirstVisitBytes(engine, server.served, bytes(server.served), bytes(onceEach));

    server.closeAllConnections();
    await new Promise((resolve) => server.close(resolve));
    check(await fetch(url).then(() => false, () => true), 'the server is gone');
    const seen = game.rates.length;
    await game.reload();
    await game.started(seen);
    check(await controlled(), 'the reloaded page came through the service worker');
    checkStartScreen(await game.shot('browser-offline'), probes, 'offline');
    await game.holdUntil('ArrowLeft', '"Game Over" offline', 'browser-offline-game-over', judge.isOver);
    check(true, 'offline: the reloaded game plays into "Game Over"');
  });
  await game.close();
}

// ---- A new build reaches a returning player ----

// What marks the new build: a meta element in its page and a global that its
// coilrun.js sets, read back from the page shown as "page/script", each
// 'first' or 'next'. A player stranded on a mix of the two sees "next/first".
const kFirst = 'first/first', kNext = 'next/next';
function buildShown(game) {
  return game.evaluate(() => {
    const marker = document.querySelector('meta[name="coilrun-build"]');
    return `${marker ? marker.content : 'first'}/${window.coilrunBuild || 'first'}`;
  });
}
const ourCaches = (game) =>
    game.evaluate(() => caches.keys().then((keys) => keys.filter((k) => k.startsWith('coilrun-'))));

// The sites a host may serve after the first build (siteDir), each a folder
// under `root`: `next`, a new build, a copy of siteDir whose page and
// coilrun.js carry the markers, its service worker written again by the
// build's own writer (whose cache name must then change) and the changed
// files' compressed copies by the build's own compressor; `mixed`, what a
// host part-way through uploading it serves: the new sw.js and page beside
// the first build's coilrun.js; `rewritten`, the new build from a host that
// injects a script of its own into page.js. `nextBuild`: the new build's name
// in its sw.js.
function hostedBuilds(siteDir) {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'coilrun-builds-'));
  const tool = (name, ...args) =>
      execFileSync(process.execPath, [path.join(__dirname, '../../tools', name), ...args]);
  const copy = (from, name) => {
    fs.cpSync(from, path.join(root, name), {recursive: true});
    return path.join(root, name);
  };
  const next = copy(siteDir, 'next');
  const page = path.join(next, 'index.html');
  const html = fs.readFileSync(page, 'utf8');
  if (!html.includes('</head>')) throw new Error('index.html has no </head> to mark the new build in');
  fs.writeFileSync(page, html.replace('</head>', '<meta name="coilrun-build" content="next">\n</head>'));
  fs.appendFileSync(path.join(next, 'coilrun.js'), "\nwindow.coilrunBuild = 'next';\n");
  tool('web-precache.js', next);
  tool('web-compress.js', ...['index.html', 'coilrun.js', 'sw.js'].map((name) => path.join(next, name)));

  const mixed = copy(next, 'mixed');
  for (const name of ['coilrun.js', 'coilrun.js.br', 'coilrun.js.gz'])
    fs.copyFileSync(path.join(siteDir, name), path.join(mixed, name));
  const rewritten = copy(next, 'rewritten');
  fs.appendFileSync(path.join(rewritten, 'page.js'), 'window.coilrunRewritten = true;\n');
  tool('web-compress.js', path.join(rewritten, 'page.js'));
  const nextBuild = /const kBuild = '(\w+)'/.exec(fs.readFileSync(path.join(next, 'sw.js'), 'utf8'))[1];
  return {root, next, mixed, rewritten, nextBuild};
}

// Stops a server at once, its open connections too: the browser's next
// request reaches whatever listens on the port next.
async function stop(server) {
  server.closeAllConnections();
  await new Promise((resolve) => server.close(resolve));
}

// A returning player on one address, whose host serves one folder after
// another: the first build is served and played, its worker in control with
// its cache, then `run(game, host, firstCache)` goes on. host.serve(dir)
// serves another folder, host.stop() none; the engine's own words while none
// serves are expected.
async function returningPlayer(engine, siteDir, probes, name, run) {
  let server = await serve(siteDir, 0);
  const port = server.address().port;
  const host = {
    serve: async (dir) => {
      await stop(server);
      server = await serve(dir, port);
    },
    stop: () => stop(server),
  };
  const game = await openGame(engine, desktopWindow(probes.frame), engine.offlineNoise);
  await scenario(name, async () => {
    await game.goto(`http://127.0.0.1:${port}/`);
    await game.started();
    await game.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    await game.waitFor('the service worker in control', kStateTimeout,
                       () => game.evaluate(() => navigator.serviceWorker.controller !== null));
    await game.waitFor('the first build\'s cache', kStateTimeout,
                       async () => (await ourCaches(game)).length === 1);
    const [firstCache] = await ourCaches(game);
    check(await buildShown(game) === kFirst, `${name}: the first build runs, its cache ${firstCache}`);
    await run(game, host, firstCache);
  });
  if (server.listening) await stop(server);
  await game.close();
}

// A visit: the page loaded again, until the game runs.
async function visit(game, what) {
  const seen = game.rates.length;
  await game.reload();
  await game.started(seen);
  console.log(`${what}: ${await buildShown(game)} runs, caches ${JSON.stringify(await ourCaches(game))}`);
}

// The browser's check for a new worker, as a visit makes it, carried to its
// end: the new worker active, or failed.
async function workerChecked(game) {
  await game.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update())
                                .then(() => true, () => true));
  await game.waitFor('the new worker active or failed', kStateTimeout, () => game.evaluate(() =>
      navigator.serviceWorker.getRegistration().then((r) => !r.installing && !r.waiting &&
                                                            r.active.state === 'activated')));
}

// Visits while the host serves what must not be installed: each runs the
// first build whole, and the first build's cache stays.
async function keepsFirstBuild(game, firstCache, what) {
  for (const n of [1, 2]) {
    await visit(game, `${what}, visit ${n}`);
    await workerChecked(game);
    const [shown, keys] = [await buildShown(game), await ourCaches(game)];
    check(shown === kFirst && keys.includes(firstCache),
          `${what}, visit ${n}: the first build whole, its cache kept: ${shown}, caches ${
              JSON.stringify(keys)}`);
  }
}

// The new build whole by the second visit (the first may still come from the
// first build's worker: the browser learns of the new worker during it), and
// offline, the first build's cache gone. Then `extra(game)` holds of it.
async function getsNewBuild(game, host, firstCache, what, probes, extra = async () => true) {
  await visit(game, `${what}, the first visit`);
  if (await buildShown(game) !== kNext) {
    await workerChecked(game);
    await visit(game, `${what}, the second visit`);
  }
  const shown = await buildShown(game);
  check(shown === kNext && await extra(game), `${what}: the new build whole by the second visit: ${shown}`);
  checkStartScreen(await game.shot('browser-new-build'), probes, `${what}: the new build`);
  await host.stop();
  await visit(game, `${what}, offline`);
  const keys = await ourCaches(game);
  check(await buildShown(game) === kNext && keys.length === 1 && keys[0] !== firstCache,
        `${what}, offline: the new build from the worker's cache, the first build's cache gone: ${
            await buildShown(game)}, caches ${JSON.stringify(keys)}`);
}

// A returning player after a new build, served at the same address:
// - uploaded sw.js first: while the host serves the new sw.js with the first
//   build's coilrun.js, the player keeps the first build whole; once the files
//   agree, the new build whole, by the second visit, and offline;
// - a tab kept open: the new build is offered at the next Game Over, the page
//   runs the first build until the player takes it, and taking it reloads the
//   new build whole;
// - from a host that injects a script into page.js: the first build for a day
//   after the new build first failed its check, then the new build as the host
//   serves it.
async function newBuild(engine, siteDir, probes) {
  const judge = screenJudge(probes);
  const builds = hostedBuilds(siteDir);
  try {
    await returningPlayer(engine, siteDir, probes, 'uploaded sw.js first', async (game, host, firstCache) => {
      await host.serve(builds.mixed);
      await keepsFirstBuild(game, firstCache, 'the new sw.js with the first coilrun.js');
      await host.serve(builds.next);
      await getsNewBuild(game, host, firstCache, 'the whole new build', probes);
    });

    await returningPlayer(engine, siteDir, probes, 'a tab kept open', async (game, host) => {
      await host.serve(builds.next);
      await game.holdUntil('ArrowLeft', '"Game Over"', 'browser-kept-open-game-over', judge.isOver);
      const offered = () => game.evaluate(() => document.getElementById('update').checkVisibility());
      await game.waitFor('the new build offered', kStateTimeout, offered);
      check(await buildShown(game) === kFirst,
            `a tab kept open: at Game Over the new build is offered, the first build runs till then: ${
                await buildShown(game)}`);
      await game.pageShot('browser-new-build-offered');
      const seen = game.rates.length;
      await game.evaluate(() => document.getElementById('update').click());
      await game.started(seen);
      const shown = await game.until(() => buildShown(game), (b) => b === kNext);
      check(shown === kNext && !await offered(),
            `a tab kept open: Update Coilrun: the new build whole: ${shown}`);
    });

    await returningPlayer(engine, siteDir, probes, 'a host that rewrites', async (game, host, firstCache) => {
      await host.serve(builds.rewritten);
      await keepsFirstBuild(game, firstCache, 'page.js rewritten');
    });
    // A day on: the new build first failed a day and an hour ago, kept as
    // its worker keeps it (app/web/sw.js). Put there before the worker's own
    // first failure: WebKit's page does not see, and cannot change, what a
    // worker wrote into a cache.
    const aDayOn = 'a host that rewrites, a day on';
    await returningPlayer(engine, siteDir, probes, aDayOn, async (game, host, firstCache) => {
      await game.evaluate(({name, since}) => caches.open(name)
                                                 .then((c) => c.put('since', new Response(String(since))))
                                                 .then(() => true),
                          {name: `coilrun-${builds.nextBuild}-failed`, since: Date.now() - 25 * 3600 * 1000});
      await host.serve(builds.rewritten);
      await getsNewBuild(game, host, firstCache, 'page.js rewritten, a day on', probes,
                         (g) => g.evaluate(() => window.coilrunRewritten === true));
    });
  } finally {
    fs.rmSync(builds.root, {recursive: true, force: true});
  }
}

module.exports = {atTheKeyboard, withAPad, offline, newBuild};
