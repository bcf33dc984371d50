// The game's frame-rate line, as the page's console shows it: the rule of
// tests/frame-rate-line.ere, which the C++ tests and the shell scripts read
// too. For the browser test and the pacing benchmark.
'use strict';
const fs = require('fs');
const path = require('path');

const kLine = new RegExp(fs.readFileSync(path.join(__dirname, 'frame-rate-line.ere'), 'utf8').trim());

// The rate a console line reports, or null when it is not a frame-rate line.
function frameRate(text) {
  return kLine.test(text) ? Number(text) : null;
}

module.exports = {frameRate};
