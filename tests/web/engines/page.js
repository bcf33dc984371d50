// The page adapter (tests/web/driver.js) for the engines driven through a
// page of playwright's shape: Chromium's (playwright-core) and Firefox's
// (puppeteer-core) have the same events, navigation, evaluation and keyboard.
// `own` gives what differs: beforeScripts(fn), canvasPng(), pagePng(),
// close(), and whatever else an engine's scenarios reach for.
'use strict';

// Console message types as the adapter reports them: playwright says
// 'warning', puppeteer 'warn'.
const kTypes = {warning: 'warning', warn: 'warning', error: 'error'};

function pageAdapter(page, own) {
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
    keyDown: (key) => page.keyboard.down(key),
    keyUp: (key) => page.keyboard.up(key),
    tap: async (key) => {
      await page.keyboard.down(key);
      await page.keyboard.up(key);
    },
    // puppeteer's press() takes one key, not a combination.
    press: async (key) => {
      if (key !== 'Shift+Tab') return page.keyboard.press(key);
      await page.keyboard.down('Shift');
      await page.keyboard.press('Tab');
      await page.keyboard.up('Shift');
    },
    ...own,
  };
}

module.exports = {pageAdapter};
