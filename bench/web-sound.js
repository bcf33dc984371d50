// The page's frame rate with sound against without, measured in turn in one
// headless Chromium on the start screen of one build. With sound: the page's
// audio context made by a gesture (the Sound button, twice: off, then on with
// its tick) and a sound played every half second through the page's own
// playSound, as a game under way makes them. Without: no gesture, so the
// page never makes a context.
//
// usage: NODE_PATH=build-web/node_modules node bench/web-sound.js build-web/site ROUNDS SECONDS RENDERER
//   RENDERER as for bench/web-pacing.js: swiftshader, or gl (ANGLE on
//   llvmpipe, under tests/with-display.sh).
'use strict';
const {serve} = require('../tools/web-server.js');
const {chromiumFlags, launchChromium} = require('../tests/web/engines/launch.js');
const {median} = require('../tests/web/measures.js');
const {alternate, benchWindow} = require('./web-pacing.js');

// Sound may start from a click, as a player's would.
const kSoundFlags = ['--autoplay-policy=user-gesture-required'];

async function withSound(page) {
  await page.click('#sound');
  await page.click('#sound');
  const running = await page.evaluate(async () => {
    for (let i = 0; i < 50; ++i) {
      if (document.getElementById('sound').getAttribute('aria-pressed') === 'true') break;
      await new Promise((r) => setTimeout(r, 100));
    }
    let cue = 0;
    setInterval(() => window.Module.playSound(cue++ % 4, (cue % 3) - 1), 500);
    return true;
  });
  if (!running) throw new Error('no sound');
}

async function main() {
  const [siteDir, rounds, seconds, renderer] = process.argv.slice(2);
  const options = benchWindow();
  const server = await serve(siteDir, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await launchChromium({renderer, extra: kSoundFlags});
  try {
    const results = await alternate(browser, {sound: {url, prepare: withSound}, none: {url}}, Number(rounds),
                                    Number(seconds), options);
    console.log(`flags: ${[...chromiumFlags(renderer), ...kSoundFlags].join(' ')}`);
    const sound = median(results.sound.map((m) => m.drawn)), none = median(results.none.map((m) => m.drawn));
    console.log(`medians over ${rounds} rounds of ${seconds} s on the start screen: with sound ${
        sound.toFixed(1)} fps, without ${none.toFixed(1)} fps, ratio ${(sound / none).toFixed(3)}`);
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((error) => {
  console.error(error.message);
  process.exit(1);
});
