// Writes the web site's service worker, DIR/sw.js, from app/web/sw.js:
// the files the game needs (the page, its style and script, the game's
// script, WebAssembly and data, the manifest and the page's icon) and a hash
// of their contents, which names the worker's cache. The worker's text thus
// changes with any of them, so a rebuilt site replaces the cached one on the
// next visit.
// usage: node tools/web-precache.js DIR
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');

// The page as its address names it, './': the address the browser fetched it
// by, and so the one its cached copy is kept under.
const kFiles = ['./', 'page.css', 'page.js', 'coilrun.js', 'coilrun.wasm', 'coilrun.data',
                'manifest.webmanifest', 'icons/coilrun-48.png'];

const [dir] = process.argv.slice(2);
if (!dir) {
  console.error('usage: node tools/web-precache.js DIR');
  process.exit(2);
}
const hash = crypto.createHash('sha256');
let size = 0;
for (const name of kFiles) {
  let bytes;
  try {
    bytes = fs.readFileSync(path.join(dir, name === './' ? 'index.html' : name));
  } catch (error) {
    // A file missing from the site cannot go unnoticed.
    console.error(`web-precache: ${error.message}`);
    process.exit(1);
  }
  hash.update(name).update('\0').update(bytes);
  size += bytes.length;
}
const worker = fs.readFileSync(path.join(__dirname, '..', 'app', 'web', 'sw.js'), 'utf8');
const header = `'use strict';\n// Written by tools/web-precache.js.\nconst kBuild = '${hash.digest('hex').slice(0, 16)}';\n` +
               `const kFiles = ${JSON.stringify(kFiles)};\n`;
fs.writeFileSync(path.join(dir, 'sw.js'), header + worker);
console.log(`sw.js: ${kFiles.length} files, ${size} bytes precached`);
