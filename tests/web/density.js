// The drawing buffer at the screen's own pixels, in every engine: the page
// gives the canvas's drawing buffer its box's size in device pixels (up to the
// fill budget), and the game draws its picture at them. Boxes at pixel ratios
// 1 and 2 and of another shape: the buffer follows the box, the start screen
// is judged as ever (its screenshot averaged down to design pixels), and at
// ratio 2 the picture is crisp by the desktop tests' sharpness measure, where
// the ratio-1 picture scaled up 2x is not, and averages down to the ratio-1
// picture. A box too large for the budget gets a smaller buffer of the same
// shape. Every engine can be given ratio 2: Chromium and Firefox emulate it,
// WebKit's MiniBrowser is drawn at GTK's scale 2 (tests/web/engines/).
'use strict';
const {boardSharpness, check, describeBuffer, followsBox, kSharpEnough, openGame, scaledUp, scenario,
       screenJudge} = require('./harness.js');

// Each a page of its own. `buffer`: the size the buffer must have, where it is
// not simply the box's device pixels.
const kBoxes = [
  {where: 'an 800 x 600 box at ratio 1', shot: 'browser-ratio-1', plain: true,
   context: {viewport: {width: 800, height: 680}, deviceScaleFactor: 1}, buffer: {width: 800, height: 600}},
  {where: 'a 1280 x 720 window', shot: 'browser-ratio-1-wide',
   context: {viewport: {width: 1280, height: 720}, deviceScaleFactor: 1}},
  {where: 'an 800 x 600 box at ratio 2', shot: 'browser-ratio-2', sharp: true,
   context: {viewport: {width: 800, height: 680}, deviceScaleFactor: 2}, buffer: {width: 1600, height: 1200}},
  // About 2560 x 1920 device pixels, 4.9 million (Firefox and WebKit make the
  // box 1276 wide): scaled to the budget's 1920 x 1440, the same shape.
  {where: 'a 1280 x 960 box at ratio 2, over the fill budget', shot: 'browser-ratio-2-budget',
   context: {viewport: {width: 1280, height: 1000}, deviceScaleFactor: 2}, buffer: {width: 1920, height: 1440}},
];

async function boxes(engine, url, probes) {
  const judge = screenJudge(probes);
  let plain = null; // the ratio-1 picture, 800 x 600
  for (const box of kBoxes) {
    const ratio = box.context.deviceScaleFactor;
    const game = await openGame(engine, box.context);
    await scenario(box.where, async () => {
      await game.goto(url);
      await game.started();
      // The page applies a new size at its next frame.
      const ok = (b) => b.ratio === ratio &&
          (box.buffer ? b.width === box.buffer.width && b.height === box.buffer.height : followsBox(b));
      const b = await game.until(() => game.drawingBuffer(), ok);
      check(ok(b), `${box.where}: ${box.buffer ? `the buffer is ${box.buffer.width} x ${box.buffer.height}`
                                                : 'the buffer follows the box'}: ${describeBuffer(b)}`);
      const waiting = await game.waitForScreen('the start screen', box.shot, judge.isWaiting);
      check(judge.titleShown(waiting) && judge.scoreShown(waiting),
            `${box.where}: the start screen with title and score, judged on a ${waiting.shown.width} x ${
                waiting.shown.height} screenshot`);
      if (box.plain) {
        plain = waiting;
        const stretched = boardSharpness(scaledUp(plain.shown, 2));
        check(stretched < kSharpEnough,
              `${box.where}: the ratio-1 picture scaled up 2x is soft: board sharpness ${stretched.toFixed(3)} < ${
                  kSharpEnough}`);
      }
      if (box.sharp) {
        const sharp = boardSharpness(waiting.shown);
        check(waiting.shown.width === 1600 && sharp > kSharpEnough,
              `${box.where}: the picture is drawn at the screen's pixels: board sharpness ${sharp.toFixed(3)} > ${
                  kSharpEnough} on a ${waiting.shown.width} x ${waiting.shown.height} screenshot`);
        // The same frame with more detail, not another one: in its place, at
        // its size, averaged down it is the ratio-1 picture (here about 1% of
        // the values differ by more than 16/255, at edges).
        if (plain) {
          let sum = 0, off = 0;
          for (let i = 0; i < plain.pixels.length; ++i) {
            const d = Math.abs(plain.pixels[i] - waiting.pixels[i]);
            sum += d;
            off += d > 16;
          }
          const mean = sum / plain.pixels.length, share = off / plain.pixels.length;
          check(mean < 3 && share < 0.03, `${box.where}: averaged down, it is the ratio-1 picture: mean difference ${
              mean.toFixed(2)}/255, ${(100 * share).toFixed(2)}% of values off by more than 16`);
        }
      }
    });
    await game.close();
  }
}

module.exports = {boxes};
