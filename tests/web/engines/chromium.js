// Debian's Chromium through playwright-core: headless, WebGL 2 in software
// (SwiftShader), each page in a fresh context of its own. `open` takes
// playwright's context options as they are (viewport, deviceScaleFactor,
// isMobile, hasTouch, javaScriptEnabled, serviceWorkers); the page's `context`
// and `page` are there for the scenarios that need Chromium's own protocol.
'use strict';
const {chromium} = require('playwright-core');
const {kStateTimeout, pause} = require('../harness.js');

const kExecutable = '/usr/bin/chromium';
const kFlags = ['--headless=new', '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--no-first-run', '--disable-quic'];

// Chromium refuses a capture while it has no frame of the page to give
// ("Unable to capture screenshot": the page without JavaScript, once, on a
// machine busy with other browser runs; a capture while a page loads, often).
// So a capture waits for a frame drawn first, and is tried again after that
// refusal alone, until the state limit. The frame: two animation frames in a
// script world of the test's own (the page's own may run nothing, and an
// animation frame asked for there then closes the page); not waited for
// longer than a frame takes on a loaded machine, nor past a page that goes
// away meanwhile, whose next one the capture itself waits for.
const kFrameWait = 2000; // ms
async function framesDrawn(cdp) {
  const {frameTree} = await cdp.send('Page.getFrameTree');
  const {executionContextId} = await cdp.send('Page.createIsolatedWorld', {frameId: frameTree.frame.id});
  await cdp.send('Runtime.evaluate', {contextId: executionContextId, awaitPromise: true,
                                      expression: 'new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))'});
}
async function capture(cdp, take) {
  const end = Date.now() + kStateTimeout;
  for (;;) {
    await Promise.race([framesDrawn(cdp).catch(() => {}), pause(kFrameWait)]);
    try {
      return await take();
    } catch (error) {
      if (!/Unable to capture screenshot/.test(error.message) || Date.now() >= end) throw error;
    }
  }
}

// A page of `context`, with what it says gathered for `messages()`.
async function pageOf(context) {
  const page = context.pages()[0] || await context.newPage();
  const said = [];
  page.on('console', (m) => said.push({type: m.type() === 'warning' ? 'warning' : m.type() === 'error' ? 'error' : 'log',
                                       text: m.text()}));
  page.on('pageerror', (error) => said.push({type: 'pageerror', text: error.message}));
  page.on('requestfailed', (request) => said.push({type: 'requestfailed', text: request.url()}));
  page.on('response', (response) => {
    if (response.status() >= 400) said.push({type: 'http', text: `${response.status()} ${response.url()}`});
  });
  const canvas = page.locator('canvas');
  const cdp = await context.newCDPSession(page);
  return {
    context, page,
    goto: async (url) => (await page.goto(url)).headers(),
    reload: () => page.reload(),
    messages: () => said.splice(0),
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    // `fn` runs in every document the page loads from now on, before its scripts.
    beforeScripts: (fn) => page.addInitScript(fn),
    keyDown: (key) => page.keyboard.down(key),
    keyUp: (key) => page.keyboard.up(key),
    tap: async (key) => {
      await page.keyboard.down(key);
      await page.keyboard.up(key);
    },
    press: (key) => page.keyboard.press(key),
    canvasPng: () => capture(cdp, () => canvas.screenshot()),
    pagePng: () => capture(cdp, () => page.screenshot()),
    close: () => context.close(),
  };
}

// `flags`: Chromium's command line beyond the usual (the no-WebGL-2 scenario
// turns WebGL 2 off).
async function launch({flags = []} = {}) {
  // playwright gives it a fresh temporary --user-data-dir
  const browser = await chromium.launch({executablePath: kExecutable, headless: true, args: [...kFlags, ...flags]});
  return {
    name: 'chromium',
    version: browser.version(),
    cannot: {},
    open: async (options = {}) => pageOf(await browser.newContext(options)),
    // In a profile of its own, kept on disk in `dir` (Chrome installs no app
    // from an off-the-record one).
    openPersistent: async (dir, options = {}) =>
        pageOf(await chromium.launchPersistentContext(dir, {executablePath: kExecutable, headless: true, args: kFlags,
                                                            ...options})),
    close: () => browser.close(),
  };
}

module.exports = {launch};
