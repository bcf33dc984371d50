// What only Chromium's test can do, in an engine without `cannot.devtools`:
// it reaches into Chromium's DevTools protocol (installability, the
// accessibility tree, touches), has the Layout Instability API, emulates
// phones (touch, pixel density) and blocks requests and service workers. In
// the desktop window, after the player's scenarios: the canvas's accessible
// name, no layout shift. Then: the page installable; laid out once at its
// final size at 1280 x 720 and on phones; on a touch phone upright, a swipe
// into a game over, a burst of a tap and two swipes into another, a cancelled
// touch that is no tap, and a tap back to the start screen; the page's
// messages without JavaScript, for each game file that fails to download,
// and without WebGL 2.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const {kFirstFramesTimeout, kStateTimeout, describeBuffer, desktopWindow, followsBox, openGame,
       save} = require('./driver.js');
const {screenJudge} = require('./measures.js');
const {decodePng} = require('./png.js');
const {check, scenario} = require('./verdicts.js');
const chromium = require('./engines/chromium.js');

// The page's layout shifts so far: the Cumulative Layout Shift score, and
// what moved, for the failure message ('' when nothing did).
function layoutShift(game) {
  return game.evaluate(() => new Promise((resolve) => {
    let score = 0;
    const moved = [];
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) {
        if (e.hadRecentInput) continue;
        score += e.value;
        for (const {node, previousRect: a, currentRect: b} of e.sources)
          moved.push(`${node ? node.id || node.nodeName : '?'} at ${Math.round(e.startTime)} ms from ${
              a.width} x ${a.height} at (${a.x}, ${a.y}) to ${b.width} x ${b.height} at (${b.x}, ${b.y})`);
      }
    }).observe({type: 'layout-shift', buffered: true});
    setTimeout(() => resolve({score, moved: moved.join('; ')}), 500);
  }));
}

// ---- The desktop window, after the player's scenarios ----
async function accessibilityAndLayout(game) {
  await scenario('the accessibility tree', async () => {
    const cdp = await game.raw.context.newCDPSession(game.raw.page);
    const {root} = await cdp.send('DOM.getDocument');
    const {nodeId} = await cdp.send('DOM.querySelector', {nodeId: root.nodeId, selector: 'canvas'});
    const {nodes} = await cdp.send('Accessibility.getPartialAXTree', {nodeId, fetchRelatives: false});
    const name = nodes[0] && nodes[0].name ? nodes[0].name.value : '';
    check(/Coilrun/.test(name), `the canvas has an accessible name: "${name}"`);
    check(await game.evaluate(() => document.getElementById('help').getAttribute('aria-live')) === 'polite',
          'the help line is announced when it changes');
  });

  await scenario('layout', async () => {
    const shift = await layoutShift(game);
    check(shift.score === 0,
          `desktop: no layout shift: ${shift.score}${shift.moved ? `: ${shift.moved}` : ''}`);
  });
}

// ---- Installable as an app ----
// In a profile of its own: Chrome installs nothing from an off-the-record one.
async function installable(engine, url, server, probes) {
  const before = server.served.length;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'coilrun-profile-'));
  const page = await engine.openPersistent(profile, desktopWindow(probes.frame));
  await scenario('installable', async () => {
    await page.goto(url);
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    const cdp = await page.context.newCDPSession(page.page);
    const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
    check(installabilityErrors.length === 0,
          `Chrome finds the page installable: ${JSON.stringify(installabilityErrors)}`);
    const manifest = await cdp.send('Page.getAppManifest');
    check(manifest.errors.length === 0, `the manifest has no errors: ${JSON.stringify(manifest.errors)}`);
    // Chrome fetches the manifest's icon that suits it best and scales it to
    // the size it shows (144 pixels here): the icon it fetched is the one it uses.
    const {primaryIcon} = await cdp.send('Page.getManifestIcons');
    const icon = primaryIcon ? decodePng(Buffer.from(primaryIcon, 'base64')) : {width: 0, height: 0};
    // (The 48 pixel one is the page's own icon, which the page and its worker fetch.)
    const fetched = server.served.slice(before).map((s) => s.url)
                        .filter((u) => /^\/icons\//.test(u) && u !== '/icons/coilrun-48.png');
    check(icon.width >= 144 && fetched.length > 0 && fetched.every((u) => /coilrun-(192|512)\.png$/.test(u)),
          `Chrome's icon for the app (${icon.width} x ${icon.height}) is made from the 192 or 512 pixel ` +
              `one: ${fetched.join(', ')}`);
  });
  await page.close();
  fs.rmSync(profile, {recursive: true, force: true});
}

// The canvas keeps 4:3, is as large as the screen allows beside the help line,
// and lies wholly on it.
async function checkFit(game, where, viewport) {
  const c = await game.box('canvas');
  const help = await game.box('#bar');
  check(c.x >= 0 && c.y >= 0 && c.x + c.width <= viewport.width && c.y + c.height <= viewport.height,
        `${where}: the whole canvas is on the screen: ${c.width} x ${c.height} at (${c.x}, ${c.y})`);
  check(Math.abs(c.width * 3 - c.height * 4) < 4, `${where}: the canvas is 4:3`);
  const largest = Math.min(viewport.width, (viewport.height - help.height) * 4 / 3);
  check(c.width > largest - 5, `${where}: as wide as it can be: ${c.width} of ${largest.toFixed(0)}`);
  check(help.y >= c.y + c.height - 1 && help.y + help.height <= viewport.height + 1,
        `${where}: the help line is below it, on the screen`);
}

// Touches as a finger makes them, through the browser's input pipeline. A
// gesture's events are sent at once, not each after the page has handled the
// last, so gestures made together reach the page within a frame or two,
// however slowly this process is scheduled: the browser takes them in order.
async function touchscreen(game) {
  const cdp = await game.raw.context.newCDPSession(game.raw.page);
  const send = (events) =>
      Promise.all(events.map(([type, touchPoints]) =>
                                 cdp.send('Input.dispatchTouchEvent', {type, touchPoints})));
  return {
    swipe: (x, y, dx, dy) => send([
      ['touchStart', [{x, y}]],
      ...[1, 2, 3, 4].map((i) => ['touchMove', [{x: x + dx * i / 4, y: y + dy * i / 4}]]),
      ['touchEnd', []],
    ]),
    tap: (x, y) => send([['touchStart', [{x, y}]], ['touchEnd', []]]),
    // A touch the browser takes back, as for a system gesture.
    cancelled: (x, y) => send([['touchStart', [{x, y}]], ['touchCancel', []]]),
  };
}

// ---- A phone held upright, by touch ----
async function playByTouch(game, probes, waiting) {
  const judge = screenJudge(probes);
  const c = await game.box('canvas');
  const mid = {x: c.x + c.width / 2, y: c.y + c.height / 2};
  const fingers = await touchscreen(game);
  check(/swipe/.test(await game.helpLine()),
        'phone: the help says how to play by touch');
  const start = judge.snakeAt(waiting);

  // A swipe to the left is Left: the game starts and runs into the edge.
  await fingers.swipe(mid.x + 40, mid.y, -100, 10);
  const over = await game.waitForScreen('"Game Over" after a swipe', 'browser-phone-game-over', judge.isOver);
  const left = judge.snakeAt(over);
  check(left.x < start.x - 100,
        `phone: the swiped game ended on the left: the snake at ${JSON.stringify(left)}, from ${
            JSON.stringify(start)}`);
  // Three gestures made together all act, in order, one a frame: a tap
  // (Space, a new game), a swipe right (Right starts it) and a swipe down
  // (Down, the next frame) take the snake a cell right, then down the board
  // into its bottom edge. A lost tap leaves the old game over on the left; a
  // lost or reordered swipe never turns the snake down (Down cannot start a
  // game), so it ends on its starting row at the right edge, or stays at the
  // start screen; a swipe held back for frames turns it down too far right.
  await Promise.all([fingers.tap(mid.x, mid.y), fingers.swipe(mid.x - 40, mid.y, 100, -10),
                     fingers.swipe(mid.x, mid.y - 40, 10, 100)]);
  const turnedDown = (i) => {
    const snake = judge.snakeAt(i);
    return snake.y > start.y + 150 && snake.x > start.x && snake.x < start.x + 90; // a cell is about 27 wide
  };
  const down = await game.waitForScreen('"Game Over" after a tap, a swipe right and a swipe down',
                                        'browser-phone-burst', (i) => judge.isOver(i) && turnedDown(i));
  check(true, `phone: a tap, a swipe right and a swipe down made together all acted: the snake at ${
      JSON.stringify(judge.snakeAt(down))}, from ${JSON.stringify(start)}`);
  // A cancelled touch is no tap: two frame-rate lines later, still over.
  await fingers.cancelled(mid.x, mid.y);
  const seen = game.rates.length;
  await game.waitFor('two frame-rate lines after a cancelled touch', kStateTimeout,
                     () => game.rates.length >= seen + 2);
  check(judge.isOver(await game.shot('browser-phone-cancelled')),
        'phone: a cancelled touch does not start a new game');
  // A tap alone is Space: a new game.
  await fingers.tap(mid.x, mid.y);
  await game.waitForScreen('the start screen after a tap', 'browser-phone-restarted', judge.isWaiting);
  check(true, 'phone: a tap starts a new game');

  // A paused game (the player switched apps: the page hidden): a tap goes
  // on with it, not Space, which would do nothing.
  const hide = () => game.evaluate(() => {
    Object.defineProperty(document, 'hidden', {configurable: true, get: () => true});
    document.dispatchEvent(new Event('visibilitychange'));
    delete document.hidden;
  });
  for (let tries = 0; ; ++tries) {
    await fingers.swipe(mid.x + 40, mid.y, -100, 10);
    await game.waitForScreen('a swiped game under way', 'browser-phone-playing',
                             (i) => judge.promptGone(i) || judge.isOver(i));
    await hide();
    const shot = await game.waitForScreen('the game paused, or over', 'browser-phone-paused',
                                          (i) => judge.isPaused(i) || judge.isOver(i));
    if (judge.isPaused(shot)) break;
    if (tries === 5) throw new Error('six games ended before their pause landed');
    await fingers.tap(mid.x, mid.y);
    await game.waitForScreen('the start screen', 'browser-phone-again', judge.isWaiting);
  }
  check(/a tap continues/.test(await game.helpLine()), 'phone: paused, the help says a tap goes on');
  await fingers.tap(mid.x, mid.y);
  const resumed = await game.until(() => game.helpLine(), (text) => /^Playing again/.test(text));
  check(/^Playing again/.test(resumed), `phone: a tap goes on with the paused game: "${resumed}"`);
  await game.waitForScreen('"Game Over" after it went on', 'browser-phone-resumed-over', judge.isOver);
  await fingers.tap(mid.x, mid.y);
  await game.waitForScreen('the start screen after a tap', 'browser-phone-done', judge.isWaiting);

  const view = await game.evaluate(() => ({x: scrollX, y: scrollY, scale: visualViewport.scale,
                                           top: visualViewport.offsetTop, left: visualViewport.offsetLeft}));
  check(view.x === 0 && view.y === 0 && view.scale === 1 && view.top === 0 && view.left === 0,
        `phone: the page did not scroll or zoom: ${JSON.stringify(view)}`);
}

// ---- Other screens: the picture laid out once, at its final size ----
const kScreens = [
  {where: '1280 x 720', shot: 'browser-wide',
   context: {viewport: {width: 1280, height: 720}, deviceScaleFactor: 1}},
  {where: 'phone', shot: 'browser-phone', touch: true,
   context: {viewport: {width: 390, height: 844}, deviceScaleFactor: 3, isMobile: true, hasTouch: true}},
  {where: 'landscape', shot: 'browser-landscape',
   context: {viewport: {width: 844, height: 390}, deviceScaleFactor: 3, isMobile: true, hasTouch: true}},
];
async function screens(engine, url, probes) {
  const judge = screenJudge(probes);
  for (const screen of kScreens) {
    const game = await openGame(engine, screen.context);
    await scenario(screen.where, async () => {
      await game.goto(url);
      await game.started();
      await checkFit(game, screen.where, screen.context.viewport);
      const buffer = await game.until(() => game.drawingBuffer(), followsBox);
      check(followsBox(buffer), `${screen.where}: the buffer follows the box: ${describeBuffer(buffer)}`);
      const waiting = await game.waitForScreen('the start screen', `${screen.shot}-canvas`, judge.isWaiting);
      check(judge.titleShown(waiting) && judge.scoreShown(waiting),
            `${screen.where}: the start screen with title and score`);
      await game.pageShot(screen.shot);
      if (screen.touch) await playByTouch(game, probes, waiting);
      const shift = await layoutShift(game);
      check(shift.score === 0,
            `${screen.where}: no layout shift: ${shift.score}${shift.moved ? `: ${shift.moved}` : ''}`);
    });
    await game.close();
  }
}

// ---- No JavaScript: the page says the game needs it ----
async function noJavaScript(engine, url, probes) {
  const page = await engine.open({...desktopWindow(probes.frame), javaScriptEnabled: false});
  await scenario('no JavaScript', async () => {
    await page.goto(url);
    const text = await page.page.locator('#frame').innerText();
    check(/needs JavaScript/.test(text) && !/Loading/.test(text),
          `without JavaScript the page says: ${text.trim()}`);
    save('browser-no-javascript', await page.pagePng());
  });
  await page.close();
}

// ---- Failed downloads: a message on the page ----
async function downloads(engine, url, probes) {
  for (const file of ['coilrun.js', 'coilrun.wasm', 'coilrun.data']) {
    // Blocked service workers: the route must see every request. Every
    // complaint is expected.
    const game = await openGame(engine, {...desktopWindow(probes.frame), serviceWorkers: 'block'}, [/./]);
    await scenario(`a failed ${file}`, async () => {
      await game.raw.page.route(`**/${file}`, (route) => route.abort());
      await game.goto(url);
      await game.waitFor(`the message for a failed ${file}`, kFirstFramesTimeout,
                         async () => /could not load/.test(await game.message()));
      check(await game.raw.page.locator('#reload').isVisible(),
            `a failed ${file}: the page says so and offers Reload`);
      if (file === 'coilrun.data') await game.pageShot('browser-download-failed');
    });
    await game.raw.close();
  }
}

// ---- No WebGL 2: the page says so ----
async function noWebGl2(url, probes) {
  const engine = await chromium.launch({flags: ['--disable-webgl2']});
  try {
    // The game's line on standard error, and the empty one before it that
    // ends any description GLFW wrote.
    const game = await openGame(engine, desktopWindow(probes.frame),
                                [/cannot give the page a WebGL 2 context/, /^console error: $/]);
    await scenario('no WebGL 2', async () => {
      await game.goto(url);
      await game.waitFor('the no-WebGL-2 message', kFirstFramesTimeout,
                         async () => /needs WebGL 2/.test(await game.message()));
      await game.pageShot('browser-no-webgl2');
      check(true, `without WebGL 2 the page says: ${await game.message()}`);
    });
    await game.close();
  } finally {
    await engine.close();
  }
}

module.exports = {accessibilityAndLayout, installable, screens, noJavaScript, downloads, noWebGl2};
