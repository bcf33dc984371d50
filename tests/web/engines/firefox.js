// Debian's Firefox ESR through puppeteer-core over WebDriver BiDi (no driver
// program), headless. Headless Firefox draws WebGL through the X display: with
// no DISPLAY it has no WebGL 2, so its test runs on a private Xvfb
// (tests/with-display.sh). Each page in a browser context of its own.
'use strict';
const {launchFirefox} = require('./launch.js');
const {pageAdapter} = require('./page.js');

async function launch() {
  if (!process.env.DISPLAY)
    throw new Error('headless Firefox needs an X display for WebGL 2: run under tests/with-display.sh');
  const browser = await launchFirefox();
  return {
    name: 'firefox',
    version: await browser.version(),
    cannot: {
      devtools: 'puppeteer drives it over WebDriver BiDi, not Chromium\'s DevTools protocol, and it has no ' +
                'Layout Instability API',
    },
    offlineNoise: [],
    // deviceScaleFactor: the page's devicePixelRatio, emulated over BiDi
    // (browsingContext.setViewport); screenshots come at its device pixels.
    open: async ({viewport, deviceScaleFactor = 1}) => {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport({...viewport, deviceScaleFactor});
      return pageAdapter(page, {
        beforeScripts: (fn) => page.evaluateOnNewDocument(fn),
        canvasPng: async () => Buffer.from(await (await page.$('canvas')).screenshot()),
        pagePng: async () => Buffer.from(await page.screenshot()),
        close: () => context.close(),
      });
    },
    close: () => browser.close(),
  };
}

module.exports = {launch};
