// The game's own numbers for the page's tests and benchmarks, as the
// probe-points tool (tests/ProbePoints.cpp, built for Node as
// web_probe_points.js in the web build) prints them from the game's sources:
// `frame`, the design frame {width, height} the game lays its picture out in;
// `sharpness`, the desktop tests' board region (design pixels) and the
// sharpness it must reach; `blur`, the rows a blurred scene is judged in
// (`band`: its roughness under `share` of the sharp screen's) and the rows a
// paused scene keeps `still`; `food`, the first food's cell under the browser's
// C runtime; `background`, the clear colour; `families`, the palette's base
// colours; `probes`, where the start screen's objects fall and which family
// each must look like; `texts`, the areas of the screens' texts.
'use strict';
const {execFileSync} = require('child_process');
const path = require('path');

const kBuiltTool = path.join(__dirname, '..', '..', 'build-web', 'web_probe_points.js');

function readProbes(tool = kBuiltTool) {
  return JSON.parse(execFileSync(process.execPath, [tool], {encoding: 'utf8'}));
}

module.exports = {readProbes};
