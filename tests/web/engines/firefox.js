// Debian's Firefox ESR through puppeteer-core over WebDriver BiDi (no driver
// program), headless. Headless Firefox draws WebGL through the X display: with
// no DISPLAY it has no WebGL 2, so its test runs on a private Xvfb
// (tests/with-display.sh). Each page in a browser context of its own.
'use strict';
const puppeteer = require('puppeteer-core');

const kTypes = {warn: 'warning', error: 'error'};

async function launch() {
  if (!process.env.DISPLAY) throw new Error('headless Firefox needs an X display for WebGL 2: run under tests/with-display.sh');
  const browser = await puppeteer.launch({browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true});
  return {
    name: 'firefox',
    version: await browser.version(),
    cannot: {},
    // deviceScaleFactor: the page's devicePixelRatio, emulated over BiDi
    // (browsingContext.setViewport); screenshots come at its device pixels.
    open: async ({viewport = {width: 800, height: 680}, deviceScaleFactor = 1} = {}) => {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport({...viewport, deviceScaleFactor});
      const said = [];
      page.on('console', (m) => said.push({type: kTypes[m.type()] || 'log', text: m.text()}));
      page.on('pageerror', (error) => said.push({type: 'pageerror', text: error.message}));
      page.on('requestfailed', (request) => said.push({type: 'requestfailed', text: request.url()}));
      page.on('response', (response) => {
        if (response.status() >= 400) said.push({type: 'http', text: `${response.status()} ${response.url()}`});
      });
      return {
        goto: async (url) => (await page.goto(url)).headers(),
        reload: () => page.reload(),
        messages: () => said.splice(0),
        evaluate: (fn, arg) => page.evaluate(fn, arg),
        // `fn` runs in every document the page loads from now on, before its scripts.
        beforeScripts: (fn) => page.evaluateOnNewDocument(fn),
        keyDown: (key) => page.keyboard.down(key),
        keyUp: (key) => page.keyboard.up(key),
        tap: async (key) => {
          await page.keyboard.down(key);
          await page.keyboard.up(key);
        },
        press: async (key) => {
          if (key !== 'Shift+Tab') return page.keyboard.press(key);
          await page.keyboard.down('Shift');
          await page.keyboard.press('Tab');
          await page.keyboard.up('Shift');
        },
        canvasPng: async () => Buffer.from(await (await page.$('canvas')).screenshot()),
        pagePng: async () => Buffer.from(await page.screenshot()),
        close: () => context.close(),
      };
    },
    close: () => browser.close(),
  };
}

module.exports = {launch};
