// The drawing buffer at the screen's own pixels, in every engine: the page
// gives the canvas's drawing buffer its box's size in device pixels (up to the
// fill budget), and the game draws its picture at them. Boxes at pixel ratios
// 1 and 2 and of another shape: the buffer follows the box, the start screen
// is judged as ever (its screenshot averaged down to design pixels), and at
// ratio 2 the picture is crisp by the desktop tests' sharpness measure, where
// the ratio-1 picture scaled up 2x is not, and averaged down it is the
// ratio-1 picture by the desktop tests' rule (tests/SameFrame.h, through its
// tool built for Node). A box too large for the budget gets a smaller buffer
// of the same shape. Every engine can be given ratio 2: Chromium and Firefox
// emulate it, WebKit's MiniBrowser is drawn at GTK's scale 2
// (tests/web/engines/).
'use strict';
const {spawnSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {describeBuffer, desktopWindow, followsBox, openGame} = require('./driver.js');
const {boardSharpness, scaledUp, screenJudge} = require('./measures.js');
const {encodePng} = require('./png.js');
const {check, scenario} = require('./verdicts.js');

// "This frame at scale 2 is that frame at scale 1", judged by the same-frame
// tool (`tool`, web_same_frame.js) on the two screenshots: {status: 0 the
// same frame, 1 another, 2 not to be judged; said: its line}.
function sameFrame(tool, doubled, single) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'coilrun-same-frame-'));
  try {
    const files = [path.join(dir, 'scale-2.png'), path.join(dir, 'scale-1.png')];
    fs.writeFileSync(files[0], encodePng(doubled));
    fs.writeFileSync(files[1], encodePng(single));
    const run = spawnSync(process.execPath, [tool, ...files], {encoding: 'utf8'});
    return {status: run.status, said: `${run.stdout}${run.stderr}`.trim() || String(run.error)};
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

// Each a page of its own. `buffer`: the size the buffer must have, where it is
// not simply the box's device pixels. The design frame's box, {width, height}
// in CSS pixels, at ratios 1 and 2, and boxes of other sizes.
function boxesFor(frame) {
  const design = (ratio) => ({...desktopWindow(frame), deviceScaleFactor: ratio});
  return [
    {where: `the design frame's ${frame.width} x ${frame.height} box at ratio 1`, shot: 'browser-ratio-1',
     plain: true, context: design(1), buffer: frame},
    {where: 'a 1280 x 720 window', shot: 'browser-ratio-1-wide',
     context: {viewport: {width: 1280, height: 720}, deviceScaleFactor: 1}},
    {where: `the design frame's ${frame.width} x ${frame.height} box at ratio 2`, shot: 'browser-ratio-2',
     sharp: true, context: design(2), buffer: {width: 2 * frame.width, height: 2 * frame.height}},
    // About 2560 x 1920 device pixels, 4.9 million (Firefox and WebKit make the
    // box 1276 wide): scaled to the budget's 1920 x 1440, the same shape.
    {where: 'a 1280 x 960 box at ratio 2, over the fill budget', shot: 'browser-ratio-2-budget',
     context: {viewport: {width: 1280, height: 1000}, deviceScaleFactor: 2},
     buffer: {width: 1920, height: 1440}},
  ];
}

// `sameFrameTool`: the same-frame rule's tool (web_same_frame.js).
async function boxes(engine, url, probes, sameFrameTool) {
  const judge = screenJudge(probes);
  const enough = probes.sharpness.enough;
  let plain = null; // the ratio-1 picture, at the design frame's size
  for (const box of boxesFor(probes.frame)) {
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
        const stretched = boardSharpness(scaledUp(plain.shown, 2), probes);
        check(stretched < enough,
              `${box.where}: the ratio-1 picture scaled up 2x is soft: board sharpness ${
                  stretched.toFixed(3)} < ${enough}`);
      }
      if (box.sharp) {
        const sharp = boardSharpness(waiting.shown, probes);
        check(waiting.shown.width === box.buffer.width && sharp > enough,
              `${box.where}: the picture is drawn at the screen's pixels: board sharpness ${
                  sharp.toFixed(3)} > ${enough} on a ${waiting.shown.width} x ${
                  waiting.shown.height} screenshot`);
        // The same frame with more detail, not another one: in its place, at
        // its size (here about 1% of the values differ by more than 16/255,
        // at edges).
        if (plain) {
          const judged = sameFrame(sameFrameTool, waiting.shown, plain.shown);
          check(judged.status === 0, `${box.where}: it is the ratio-1 picture: ${judged.said}`);
        }
      }
    });
    await game.close();
  }
}

module.exports = {boxes};
