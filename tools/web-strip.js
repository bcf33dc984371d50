// The page's script and style as the site serves them: without their
// comments and blank lines. They are written for the people who read the
// sources; a first visit need not download them (about two fifths of page.js
// and half of page.css, compressed). Nothing else changes.
//
// The script is read by its grammar (acorn, which Debian's emscripten brings:
// NODE_PATH=/usr/share/nodejs), so a "//" or "/*" inside a string, a template
// literal or a regular expression stays what it is. A comment leaves a line
// break where it held or ended at one, since a line break can end a statement
// (`return /* ... */ x` across two lines returns nothing), and a space where
// it lay between two tokens on one line. The result must read as the same
// tokens as the source, each after a line break where it had one, in the
// JavaScript of 2020: a browser too old for the game (Firefox 78, say) must
// still read the page's script far enough to say so. The style's
// comments are matched together with its strings, so that a "/*" in a string
// is no comment.
//
// usage: node tools/web-strip.js IN OUT   (IN ending in .js or .css)
'use strict';
const acorn = require('acorn');
const fs = require('fs');

const kLineBreak = /[\n\r\u2028\u2029]/;
function tokensOf(text) {
  const tokens = [];
  acorn.parse(text, {ecmaVersion: 2020, onToken: tokens});
  return tokens;
}

// Between two tokens lie only white space and comments: that becomes a line
// break with the next line's indent, a space, or stays as it is (white space
// on one line).
function stripScript(text) {
  let out = '', end = 0;
  for (const token of tokensOf(text)) {
    let gap = text.slice(end, token.start);
    if (token.type === acorn.tokTypes.eof) gap = '\n';
    else if (end === 0) gap = ''; // the file's opening comments
    else if (kLineBreak.test(gap)) gap = `\n${/[ \t]*$/.exec(gap)[0]}`;
    else if (gap.trim() !== '') gap = ' ';
    out += gap + text.slice(token.start, token.end);
    end = token.end;
  }
  return out;
}

// Each token as its text, its type and whether a line break comes before it.
const described = (text) => tokensOf(text).map((t, i, all) =>
    `${t.type.label} ${JSON.stringify(text.slice(t.start, t.end))}${
        i > 0 && kLineBreak.test(text.slice(all[i - 1].end, t.start)) ? ' after a line break' : ''}`);

function stripStyle(text) {
  text = text.replace(/("(?:[^"\\\n]|\\[\s\S])*"|'(?:[^'\\\n]|\\[\s\S])*')|\/\*[\s\S]*?\*\//g,
                      (match, string) => string || (match.includes('\n') ? '\n' : ' '));
  return text.split('\n').map((line) => line.trimEnd()).filter((line) => line !== '').join('\n') + '\n';
}

const [from, to] = process.argv.slice(2);
if (!from || !to || !/\.(js|css)$/.test(from)) {
  console.error('usage: node tools/web-strip.js IN.js|IN.css OUT');
  process.exit(2);
}
const text = fs.readFileSync(from, 'utf8');
let out;
try {
  if (from.endsWith('.css')) {
    out = stripStyle(text);
  } else {
    out = stripScript(text);
    const [before, after] = [described(text), described(out)];
    const differ = before.findIndex((t, i) => t !== after[i]);
    if (differ >= 0 || after.length !== before.length)
      throw new Error(`without its comments, token ${differ} is ${after[differ]}, not ${before[differ]}`);
  }
} catch (error) {
  console.error(`web-strip.js: ${from}: ${error.message}`);
  process.exit(1);
}
fs.writeFileSync(to, out);
