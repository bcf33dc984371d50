// Writes the web site's service worker, DIR/sw.js, from app/web/sw.js:
// the files the game needs (the page, its style and script, the game's
// script, WebAssembly and data, the manifest and the page's icon), each with
// its SHA-256, which the worker checks what the host serves against, and a
// hash of them all, which names the worker's cache. The worker's text thus
// changes with any of them, so a rebuilt site replaces the cached one on the
// next visit. WORKER is the worker's source, app/web/sw.js unless given (the
// build gives it without its comments, from tools/web-strip.js).
// usage: node tools/web-precache.js DIR [WORKER]
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');

// The page as its address names it, './': the address the browser fetched it
// by, and so the one its cached copy is kept under.
const kFiles = ['./', 'page.css', 'page.js', 'coilrun.js', 'coilrun.wasm', 'coilrun.data',
                'manifest.webmanifest', 'icons/coilrun-48.png'];

const [dir, source = path.join(__dirname, '..', 'app', 'web', 'sw.js')] = process.argv.slice(2);
if (!dir) {
  console.error('usage: node tools/web-precache.js DIR [WORKER]');
  process.exit(2);
}
const hash = crypto.createHash('sha256');
const integrity = [];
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
  integrity.push([name, `sha256-${crypto.createHash('sha256').update(bytes).digest('base64')}`]);
  size += bytes.length;
}
const worker = fs.readFileSync(source, 'utf8');
const header = `'use strict';\n// Written by tools/web-precache.js.\nconst kBuild = '${hash.digest('hex').slice(0, 16)}';\n` +
               `const kFiles = new Map(${JSON.stringify(integrity)});\n`;
fs.writeFileSync(path.join(dir, 'sw.js'), header + worker);
console.log(`sw.js: ${kFiles.length} files, ${size} bytes precached`);
