// Debian's Chromium through playwright-core: headless, WebGL 2 in software
// (SwiftShader), each page in a fresh context of its own. `open` takes
// playwright's context options as they are (viewport, deviceScaleFactor,
// isMobile, hasTouch, javaScriptEnabled, serviceWorkers); the page's `context`
// and `page` are there for the scenarios that need Chromium's own protocol
// (tests/web/chromium-only.js).
'use strict';
const {kStateTimeout, pause} = require('../driver.js');
const {launchChromium, launchChromiumProfile} = require('./launch.js');
const {pageAdapter} = require('./page.js');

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
  await cdp.send('Runtime.evaluate', {
    contextId: executionContextId, awaitPromise: true,
    expression: 'new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))',
  });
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

// The first page of `context`, adapted.
async function pageOf(context) {
  const page = context.pages()[0] || await context.newPage();
  const canvas = page.locator('canvas');
  const cdp = await context.newCDPSession(page);
  return pageAdapter(page, {
    context, page,
    beforeScripts: (fn) => page.addInitScript(fn),
    canvasPng: () => capture(cdp, () => canvas.screenshot()),
    pagePng: () => capture(cdp, () => page.screenshot()),
    close: () => context.close(),
  });
}

// `flags`: Chromium's command line beyond the usual (the no-WebGL-2 scenario
// turns WebGL 2 off).
async function launch({flags = []} = {}) {
  const browser = await launchChromium({extra: flags});
  return {
    name: 'chromium',
    version: browser.version(),
    cannot: {},
    // Its check for a newer service worker, which finds no server.
    offlineNoise: [/Failed to update a ServiceWorker|An unknown error occurred when fetching the script/],
    open: async (options = {}) => pageOf(await browser.newContext(options)),
    openPersistent: async (dir, options = {}) => pageOf(await launchChromiumProfile(dir, options)),
    close: () => browser.close(),
  };
}

module.exports = {launch};
