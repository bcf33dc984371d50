// Writes the web site's service worker, DIR/sw.js, from app/web/sw.js: the
// files the game needs offline, each with its SHA-256, which the worker
// checks what the host serves against, and a hash of them all, which names the
// worker's cache. The worker's text thus changes with any of them, so a
// rebuilt site replaces the cached one on the next visit. WORKER is the
// worker's source, app/web/sw.js unless given (the build gives it without its
// comments, from tools/web-strip.js). FILE...: the files, as the site holds
// them; the build names them once, as COILRUN_OFFLINE_FILES in
// cmake/Web.cmake. Left out, they are those DIR/sw.js lists already: a built
// site whose files changed after the build (as the browser test changes
// copies of it) gets its worker written again for the same files.
// usage: node tools/web-precache.js DIR [WORKER [FILE...]]
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');

// The worker names the page as its address does, './': the address the
// browser fetched it by, and so the one its cached copy is kept under.
const nameOf = (file) => (file === 'index.html' ? './' : file);
const fileOf = (name) => (name === './' ? 'index.html' : name);

function fail(message) {
  console.error(`web-precache: ${message}`);
  process.exit(1);
}

// The files a worker written here lists, in its order.
function listedIn(worker) {
  const line = /^const kFiles = new Map\((.*)\);$/m.exec(worker);
  if (!line) fail('the site\'s sw.js lists no files: name them');
  return JSON.parse(line[1]).map(([name]) => fileOf(name));
}

const [dir, source = path.join(__dirname, '..', 'app', 'web', 'sw.js'), ...given] = process.argv.slice(2);
if (!dir) {
  console.error('usage: node tools/web-precache.js DIR [WORKER [FILE...]]');
  process.exit(2);
}
let files = given;
if (files.length === 0) {
  try {
    files = listedIn(fs.readFileSync(path.join(dir, 'sw.js'), 'utf8'));
  } catch (error) {
    fail(error.message);
  }
}
const hash = crypto.createHash('sha256');
const integrity = [];
let size = 0;
for (const file of files) {
  let bytes;
  try {
    bytes = fs.readFileSync(path.join(dir, file));
  } catch (error) {
    // A file missing from the site cannot go unnoticed.
    fail(error.message);
  }
  const name = nameOf(file);
  hash.update(name).update('\0').update(bytes);
  integrity.push([name, `sha256-${crypto.createHash('sha256').update(bytes).digest('base64')}`]);
  size += bytes.length;
}
const worker = fs.readFileSync(source, 'utf8');
const header = `'use strict';\n// Written by tools/web-precache.js.\n` +
               `const kBuild = '${hash.digest('hex').slice(0, 16)}';\n` +
               `const kFiles = new Map(${JSON.stringify(integrity)});\n`;
fs.writeFileSync(path.join(dir, 'sw.js'), header + worker);
console.log(`sw.js: ${files.length} files, ${size} bytes precached`);
