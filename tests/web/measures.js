// What a picture of the canvas shows, measured as the desktop tests measure
// their screenshots (tests/ScreenProbes.h, tests/SceneColours.h,
// tests/Sharpness.h, tests/Roughness.h): pixel counts in the
// texts' areas, colour families, roughness, sharpness. The numbers they are
// judged against, the design frame and the areas come from the game's own
// sources through the probe-points tool (tests/web/probes.js). Pictures are
// {width, height, pixels}, 8-bit RGB rows from the top (tests/web/png.js).
'use strict';

// The part of a picture in a box of whole pixels, clipped to the picture.
function crop(image, {x, y, width, height}) {
  const x0 = Math.max(0, x), y0 = Math.max(0, y);
  const x1 = Math.min(image.width, x + width), y1 = Math.min(image.height, y + height);
  const out = Buffer.alloc(Math.max(0, x1 - x0) * Math.max(0, y1 - y0) * 3);
  for (let row = y0; row < y1; ++row)
    image.pixels.copy(out, (row - y0) * (x1 - x0) * 3, (row * image.width + x0) * 3,
                      (row * image.width + x1) * 3);
  return {width: Math.max(0, x1 - x0), height: Math.max(0, y1 - y0), pixels: out};
}

function rgbAt(image, x, y) {
  const i = (y * image.width + x) * 3;
  return {r: image.pixels[i] / 255, g: image.pixels[i + 1] / 255, b: image.pixels[i + 2] / 255};
}

// The canvas as the game lays it out: a screenshot at the page's size and
// pixel density, averaged down to the design frame's pixels ({width,
// height}), which the judgements below count in (each design pixel the mean
// of the screenshot's pixels under it, as a 2x frame averages down to the 1x
// frame). `shown` keeps the screenshot itself.
function inDesignPixels(image, frame) {
  if (image.width === frame.width && image.height === frame.height) return {...image, shown: image};
  const out = Buffer.alloc(frame.width * frame.height * 3);
  const span = (i, size, design) => {
    const from = Math.min(size - 1, Math.floor(i * size / design));
    return [from, Math.max(from + 1, Math.floor((i + 1) * size / design))];
  };
  for (let y = 0; y < frame.height; ++y) {
    const [y0, y1] = span(y, image.height, frame.height);
    for (let x = 0; x < frame.width; ++x) {
      const [x0, x1] = span(x, image.width, frame.width);
      const sum = [0, 0, 0];
      for (let sy = y0; sy < y1; ++sy)
        for (let sx = x0; sx < x1; ++sx)
          for (let c = 0; c < 3; ++c) sum[c] += image.pixels[(sy * image.width + sx) * 3 + c];
      const n = (x1 - x0) * (y1 - y0);
      for (let c = 0; c < 3; ++c) out[(y * frame.width + x) * 3 + c] = Math.round(sum[c] / n);
    }
  }
  return {width: frame.width, height: frame.height, pixels: out, shown: image};
}

// Each pixel a square of `factor` x `factor`: a picture drawn with too few
// pixels, as a browser scales it up without smoothing.
function scaledUp(image, factor) {
  const out = Buffer.alloc(image.width * factor * image.height * factor * 3);
  for (let y = 0; y < image.height * factor; ++y)
    for (let x = 0; x < image.width * factor; ++x) {
      const from = (Math.floor(y / factor) * image.width + Math.floor(x / factor)) * 3;
      image.pixels.copy(out, (y * image.width * factor + x) * 3, from, from + 3);
    }
  return {width: image.width * factor, height: image.height * factor, pixels: out};
}

// As the desktop pixel tests count them, in an area {x0, y0, x1, y1} (x1 and
// y1 left out).
function countIn(image, {x0, y0, x1, y1}) {
  const c = {bright: 0, red: 0, lit: 0, blue: 0};
  for (let y = y0; y < y1; ++y)
    for (let x = x0; x < x1; ++x) {
      const i = (y * image.width + x) * 3;
      const [r, g, b] = [image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]];
      c.bright += r > 180 && g > 180 && b > 180;
      c.red += r > 140 && g < 70 && b < 50;
      c.lit += r > 60 && g > 60 && b > 60;
      c.blue += b > 120 && b > g + 30 && b > r + 60; // "Paused", not the snake's blue-green
    }
  return c;
}

// Mean difference between neighbouring pixels of a band of rows.
function roughness(image, {y0, y1}) {
  let sum = 0;
  for (let y = y0; y < y1; ++y)
    for (let x = 0; x + 1 < image.width * 3 - 3; ++x) {
      const i = y * image.width * 3 + x;
      sum += Math.abs(image.pixels[i] - image.pixels[i + 3]);
    }
  return sum / ((y1 - y0) * image.width * 3);
}

// The nearest base colour by hue and saturation, ignoring brightness, which
// the lighting changes: the desktop pixel test's colour families, whose base
// colours (the scene's palette) come with the probe points.
function familyOf({r, g, b}, families) {
  const chroma = ([r, g, b]) => {
    const sum = r + g + b + 1e-6;
    return [r / sum, g / sum, b / sum];
  };
  const k = chroma([r, g, b]);
  let best = '', bestDistance = Infinity;
  for (const [name, base] of Object.entries(families)) {
    const c = chroma(base);
    const d = Math.hypot(k[0] - c[0], k[1] - c[1], k[2] - c[2]);
    if (d < bestDistance) [best, bestDistance] = [name, d];
  }
  return best;
}

// ---- Sharpness: how much detail a picture holds at its own pixels ----
// The desktop tests' measure (tests/Sharpness.h), without a reference: the
// squared-gradient energy of a region's luminance, over that of the same
// region halved by 2 x 2 means and doubled again, each mean a 2 x 2 square.
// A picture drawn at its pixels loses much to the resample (the desktop's
// board drawn at 2x: 1.35); one scaled up 2x from fewer pixels comes back
// unchanged (exactly 1).
function sharpness(image, {x, y, width, height}) {
  width &= ~1;
  height &= ~1;
  const grey = new Float64Array(width * height);
  for (let row = 0; row < height; ++row)
    for (let col = 0; col < width; ++col) {
      const i = ((y + row) * image.width + x + col) * 3;
      grey[row * width + col] =
          0.299 * image.pixels[i] + 0.587 * image.pixels[i + 1] + 0.114 * image.pixels[i + 2];
    }
  const resampled = new Float64Array(width * height);
  for (let row = 0; row < height; row += 2)
    for (let col = 0; col < width; col += 2) {
      const at = row * width + col;
      const mean = (grey[at] + grey[at + 1] + grey[at + width] + grey[at + width + 1]) / 4;
      resampled[at] = resampled[at + 1] = resampled[at + width] = resampled[at + width + 1] = mean;
    }
  const energy = (g) => {
    let e = 0;
    for (let row = 0; row + 1 < height; ++row)
      for (let col = 0; col + 1 < width; ++col) {
        const at = row * width + col, dx = g[at + 1] - g[at], dy = g[at + width] - g[at];
        e += dx * dx + dy * dy;
      }
    return e;
  };
  const after = energy(resampled);
  return after > 0 ? energy(grey) / after : 0;
}
// The board's sharpness in a screenshot of the canvas at any density: the
// desktop tests' board region (in design pixels) scaled to the screenshot.
function boardSharpness(image, {frame, sharpness: {board}}) {
  const s = image.width / frame.width;
  return sharpness(image, {x: Math.round(board.x * s), y: Math.round(board.y * s),
                           width: Math.round(board.width * s), height: Math.round(board.height * s)});
}

// ---- What the canvas shows, judged as a player sees it ----
// At the areas of the game's texts (the probe-points tool's "texts"), by the
// desktop pixel tests' counts, in pictures of the design frame's pixels.
function screenJudge({texts}) {
  const below = Math.max(texts.title.y1, texts.score.y1);
  // The start prompt's light grey letters, light in every channel and
  // untinted: the lamp's glow on the floor beside them is as light but
  // reddish, and a page scaled up softens the letters below the desktop
  // tests' near-white.
  const promptPixels = (image) => {
    const {x0, y0, x1, y1} = texts.startPrompt;
    let n = 0;
    for (let y = y0; y < y1; ++y)
      for (let x = x0; x < x1; ++x) {
        const i = (y * image.width + x) * 3;
        const [r, g, b] = [image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]];
        n += Math.min(r, g, b) > 160 && Math.max(r, g, b) - Math.min(r, g, b) < 20;
      }
    return n;
  };
  return {
    isWaiting: (image) => promptPixels(image) > 100,
    promptGone: (image) => promptPixels(image) < 10,
    isOver: (image) => countIn(image, texts.gameOver).red > 1000,
    isPaused: (image) => countIn(image, texts.paused).blue > 1000,
    // No "Game Over" left, not even in part (a food cube there has about 70
    // red pixels).
    overGone: (image) => countIn(image, texts.gameOver).red < 100,
    titleShown: (image) => countIn(image, texts.title).lit > 500,
    scoreShown: (image) => countIn(image, texts.score).lit > 100,
    // The rows of the title and the score, from the top.
    topBand: below,
    // Where the snake is: the mean position of its colours (teal, green)
    // below the title and the score, in canvas pixels.
    snakeAt: (image) => {
      let n = 0, sx = 0, sy = 0;
      for (let y = below; y < image.height; ++y)
        for (let x = 0; x < image.width; ++x) {
          const i = (y * image.width + x) * 3;
          const [r, g, b] = [image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]];
          if (g > r + 60 && b > r + 40) ++n, sx += x, sy += y;
        }
      return n ? {x: Math.round(sx / n), y: Math.round(sy / n)} : {x: NaN, y: NaN};
    },
  };
}

// The middle of some figures: the mean of the two middle ones of an even
// count.
function median(values) {
  const s = [...values].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
}

module.exports = {
  crop, rgbAt, inDesignPixels, scaledUp, countIn, roughness, familyOf, boardSharpness, screenJudge, median,
};
