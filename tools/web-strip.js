// The page's script and style as the site serves them: without the lines
// that are only comments, and without blank lines. They are written for the
// people who read the sources; a first visit need not download them (about
// two fifths of page.js and half of page.css, compressed). Nothing else
// changes: every line the browser shows is a line of the source.
//
// usage: node tools/web-strip.js IN OUT   (IN ending in .js or .css)
'use strict';
const fs = require('fs');
const vm = require('vm');

const [from, to] = process.argv.slice(2);
if (!from || !to || !/\.(js|css)$/.test(from)) {
  console.error('usage: node tools/web-strip.js IN.js|IN.css OUT');
  process.exit(2);
}
let text = fs.readFileSync(from, 'utf8');
if (from.endsWith('.css')) {
  text = text.replace(/\/\*[\s\S]*?\*\//g, '');
} else {
  // Whole lines only: a comment after code, or "//" inside a string, stays.
  text = text.replace(/^[ \t]*\/\/.*$/gm, '');
}
text = text.split('\n').filter((line) => line.trim() !== '').join('\n') + '\n';
if (from.endsWith('.js')) {
  try {
    new vm.Script(text, {filename: to}); // compiled, not run: still a script
  } catch (error) {
    console.error(`web-strip.js: ${from} no longer compiles without its comments: ${error.message}`);
    process.exit(1);
  }
}
fs.writeFileSync(to, text);
