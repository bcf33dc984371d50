// Debian's WebKitGTK: its WebDriver (WebKitWebDriver, webkit2gtk-driver)
// drives its MiniBrowser, through selenium-webdriver, on an X display (a
// private Xvfb: tests/with-display.sh). Each page in a session, and so a
// MiniBrowser, of its own.
//
// What its driver lacks, and what stands in: no BiDi and no log endpoint, so
// a script installed in each loaded page keeps what the console and the error
// events say (what the page says before its load event is not seen); no
// response headers; canvas element screenshots carry a black band, so the
// canvas is cut from a screenshot of the window, at its box.
'use strict';
const {Builder, Key} = require('selenium-webdriver');
const remote = require('selenium-webdriver/remote');
const portprober = require('selenium-webdriver/net/portprober');
const {crop} = require('../measures.js');
const {decodePng, encodePng} = require('../png.js');
const {kWebKitCapabilities, kWebKitDriver} = require('./launch.js');

const kKeys = {ArrowLeft: Key.ARROW_LEFT, ArrowRight: Key.ARROW_RIGHT, ArrowUp: Key.ARROW_UP,
               ArrowDown: Key.ARROW_DOWN, ' ': Key.SPACE, Tab: Key.TAB, Enter: Key.ENTER, Escape: Key.ESCAPE,
               p: 'p', m: 'm'};

// Installed once per document: wraps the console and listens for errors,
// keeping what they say until messages() takes it.
const kListen = `
  if (!window.coilrunSaid) {
    const said = window.coilrunSaid = [];
    for (const [name, type] of [['log', 'log'], ['info', 'log'], ['warn', 'warning'], ['error', 'error']]) {
      const original = console[name];
      console[name] = function(...args) {
        said.push({type, text: args.map(String).join(' ')});
        return original.apply(this, args);
      };
    }
    addEventListener('error', (e) => said.push({
      type: 'pageerror', text: e.message || String(e.target.src || e.target.href)}), true);
    addEventListener('unhandledrejection', (e) => said.push({type: 'pageerror', text: String(e.reason)}));
    addEventListener('securitypolicyviolation', (e) => said.push({
      type: 'error', text: 'refused by the policy: ' + e.violatedDirective + ' ' + e.blockedURI}));
  }`;

function keyOf(key) {
  if (!(key in kKeys)) throw new Error(`no WebDriver key for ${key}`);
  return kKeys[key];
}

// A driver for MiniBrowsers drawn at a whole `scale`: GTK's GDK_SCALE, which
// the driver's MiniBrowser inherits, makes X pixels that many to a CSS pixel,
// a real devicePixelRatio rather than an emulated one (the driver has no
// emulation).
async function startDriver(scale) {
  const port = await portprober.findFreePort();
  const env = {...process.env, GDK_SCALE: String(scale)};
  const service =
      new remote.DriverService(kWebKitDriver, {port, args: [`--port=${port}`], loopback: true, env});
  return {service, where: await service.start(30000)};
}

async function launch() {
  if (!process.env.DISPLAY)
    throw new Error('MiniBrowser needs an X display: run under tests/with-display.sh');
  const drivers = new Map([[1, await startDriver(1)]]); // by scale
  const engine = {
    name: 'webkit',
    version: '', // known once a session has started
    // Checks this engine cannot be put to, and why.
    cannot: {
      revalidate: 'its automation session keeps no HTTP cache: a file loaded again comes whole, with no ' +
                  'If-None-Match, so the service worker\'s copies cannot be confirmed with a "304 Not ' +
                  'Modified"',
      beforeScripts: 'its WebDriver has no way to run a script before the page\'s own',
      devtools: 'its WebDriver is not Chromium\'s DevTools protocol, and it has no Layout Instability API',
    },
    offlineNoise: [],
    // deviceScaleFactor: whole numbers only (GDK_SCALE).
    open: async ({viewport, deviceScaleFactor = 1}) => {
      if (!Number.isInteger(deviceScaleFactor))
        throw new Error(`GDK_SCALE cannot make a ratio of ${deviceScaleFactor}`);
      if (!drivers.has(deviceScaleFactor))
        drivers.set(deviceScaleFactor, await startDriver(deviceScaleFactor));
      const driver = await new Builder().usingServer(drivers.get(deviceScaleFactor).where)
                         .withCapabilities(kWebKitCapabilities).build();
      engine.version = (await driver.getCapabilities()).get('browserVersion');
      const evaluate = (fn, arg) => driver.executeScript(`return (${fn})(arguments[0]);`, arg);
      // The window's own bars take some of its height: make the page's size
      // the one asked for.
      await driver.manage().window().setRect(viewport);
      const inner = await evaluate(() => ({width: innerWidth, height: innerHeight}));
      await driver.manage().window().setRect({width: 2 * viewport.width - inner.width,
                                              height: 2 * viewport.height - inner.height});
      const listen = () => driver.executeScript(kListen);
      return {
        goto: async (url) => {
          await driver.get(url);
          await listen();
          return null;
        },
        reload: async () => {
          await driver.navigate().refresh();
          await listen();
        },
        messages: async () => {
          const said =
              await driver.executeScript('return window.coilrunSaid ? window.coilrunSaid.splice(0) : null');
          if (said) return said;
          await listen(); // the page loaded itself again
          return [];
        },
        evaluate,
        keyDown: (key) => driver.actions().keyDown(keyOf(key)).perform(),
        keyUp: (key) => driver.actions().keyUp(keyOf(key)).perform(),
        tap: (key) => driver.actions().keyDown(keyOf(key)).keyUp(keyOf(key)).perform(),
        press: (key) => key === 'Shift+Tab'
            ? driver.actions().keyDown(Key.SHIFT).keyDown(Key.TAB).keyUp(Key.TAB).keyUp(Key.SHIFT).perform()
            : driver.actions().keyDown(keyOf(key)).keyUp(keyOf(key)).perform(),
        canvasPng: async () => {
          const window = await driver.takeScreenshot();
          const box = await evaluate(() => {
            const r = document.getElementById('canvas').getBoundingClientRect(), d = devicePixelRatio;
            return {x: Math.round(r.x * d), y: Math.round(r.y * d), width: Math.round(r.width * d),
                    height: Math.round(r.height * d)};
          });
          return encodePng(crop(decodePng(Buffer.from(window, 'base64')), box));
        },
        pagePng: async () => Buffer.from(await driver.takeScreenshot(), 'base64'),
        close: () => driver.quit(),
      };
    },
    close: () => Promise.all([...drivers.values()].map(({service}) => service.kill())),
  };
  return engine;
}

module.exports = {launch};
