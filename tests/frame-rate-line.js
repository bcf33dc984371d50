// The game's frame-rate line, as the page's console shows it: one decimal
// integer, about once a second. The one check of it for the browser test and
// the pacing benchmark.
'use strict';

// The rate a console line reports, or null when it is not a frame-rate line.
function frameRate(text) {
  return /^\d+$/.test(text) ? Number(text) : null;
}

module.exports = {frameRate};
