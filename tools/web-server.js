// A small static file server for the web site (build-web/site), on 127.0.0.1
// only, with the headers the README asks a static host to send, and each
// file compressed as the browser accepts, from the copies the build writes
// beside it while they hold the file as it is. Nothing outside the folder is
// served, whatever links in it lead to. Used by `tools/web.sh serve` and by
// the browser test.
// usage: node tools/web-server.js DIR [PORT]   (PORT 0 picks a free one)
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');

// A page cannot stream-compile its .wasm without the right type, a browser
// registers a service worker only from a JavaScript type, and the manifest has
// its own.
const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.txt': 'text/plain; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
};

// What the README asks a host to send with every answer: the page runs
// nothing that is not one of its own files (WebAssembly compiled from
// coilrun.wasm is allowed), in no other site's frame; no type is guessed; no
// address leaves with a link; and every file is checked with the server before
// use, since none of the site's names changes between builds.
const kHeaders = {
  'Content-Security-Policy': "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; " +
                             "img-src 'self'; connect-src 'self'; worker-src 'self'; manifest-src 'self'; " +
                             "object-src 'none'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'",
  'X-Content-Type-Options': 'nosniff',
  'Referrer-Policy': 'no-referrer',
  'Cache-Control': 'no-cache',
};

// The policy and the referrer rule act only where something runs: in a page
// (the site's, or an answer a browser shows as one) and in a script, which may
// be a worker with a policy of its own. On a style, an image or the game's
// data they would be bytes on every answer of a first visit for nothing.
const kRunsNothing = new Set(['.css', '.wasm', '.data', '.png', '.webmanifest']);
function headersFor(file, always) {
  if (!kRunsNothing.has(path.extname(file))) return always;
  const {'Content-Security-Policy': _policy, 'Referrer-Policy': _referrer, ...rest} = always;
  return rest;
}

function answer(response, status, text, headers = kHeaders) {
  const body = Buffer.from(`${text}\n`);
  response.writeHead(status, {...headers, 'Content-Type': 'text/plain; charset=utf-8', 'Content-Length': body.length});
  response.end(body);
}

const inFolder = (base, file) => file === base || file.startsWith(base + path.sep);

// The file a request names under base, or null for a request that names none
// (a malformed address, a NUL, a way out of the folder). The target is a path
// ("/page.js?v=2"), or a whole address from a proxy: a path read as an address
// relative to this host would make "//page.js" the host "page.js".
function fileFor(base, target) {
  let name;
  try {
    if (!target.startsWith('/')) target = new URL(target).pathname;
    name = decodeURIComponent(target.replace(/[?#].*$/s, ''));
  } catch {
    return null; // URIError or TypeError: not a file name
  }
  if (name.includes('\0')) return null;
  const file = path.join(base, name);
  if (!inFolder(base, file)) return null;
  return name.endsWith('/') ? path.join(file, 'index.html') : file;
}

// The file's real path, if it is a file and lies in the folder once links are
// followed, else null: a link may lead anywhere, and only the folder is served.
async function realFile(base, file) {
  try {
    const real = await fs.promises.realpath(file);
    return inFolder(base, real) && (await fs.promises.stat(real)).isFile() ? real : null;
  } catch {
    return null;
  }
}

// The compressed copies the build writes beside a file (tools/web-compress.js),
// the preferred first: brotli's are the smaller.
const kCopies = [{coding: 'br', suffix: '.br'}, {coding: 'gzip', suffix: '.gz'}];

// An Accept-Encoding value as a map from coding (lower case) to its weight,
// 0 to 1; "x-gzip" is gzip. An element whose weight is malformed is left out,
// as if not sent.
function acceptedCodings(value) {
  const weights = new Map();
  for (const element of value.split(',')) {
    const [coding, ...parameters] = element.split(';').map((part) => part.trim().toLowerCase());
    if (!coding) continue;
    let weight = 1;
    for (const parameter of parameters) {
      const q = /^q\s*=\s*(.*)$/.exec(parameter);
      if (!q) continue;
      weight = /^(0(\.\d{0,3})?|1(\.0{0,3})?)$/.test(q[1]) ? Number(q[1]) : NaN;
    }
    if (!Number.isNaN(weight)) weights.set(coding === 'x-gzip' ? 'gzip' : coding, weight);
  }
  return weights;
}

// Which of the `available` codings (in order of preference) to send for a
// request's Accept-Encoding, or 'identity' for the file as it is. The highest
// weight wins, a tie goes to the preferred, a weight of 0 refuses; a coding not
// named takes the weight of "*". The file as it is goes to a client that sends
// no Accept-Encoding (curl, a script: it may not be able to decompress), and
// to one that names identity with a higher weight than any copy's. A client
// that refuses every coding, identity included, still gets the file as it is:
// an answer it may read is better than none.
function chooseCoding(acceptEncoding, available) {
  if (acceptEncoding === undefined) return 'identity';
  const weights = acceptedCodings(acceptEncoding);
  const weightOf = (coding) => (weights.has(coding) ? weights.get(coding) : weights.get('*') || 0);
  let best = 'identity', bestWeight = 0;
  for (const coding of available) {
    if (weightOf(coding) > bestWeight) [best, bestWeight] = [coding, weightOf(coding)];
  }
  return weights.has('identity') && weights.get('identity') > bestWeight ? 'identity' : best;
}

// Whether an If-None-Match value names `tag` (weakly, as RFC 9110 compares
// for it: a W/ prefix does not matter), or is "*".
function matchesTag(ifNoneMatch, tag) {
  if (ifNoneMatch === undefined) return false;
  return ifNoneMatch.trim() === '*' ||
         ifNoneMatch.split(',').some((t) => t.trim().replace(/^W\//, '') === tag);
}

// Whether a compressed copy decodes to its file's bytes, as both are now: a
// file edited after the build must not go out as its older copy. Decided once
// for each version of the pair (their inodes, sizes and times), not per request.
const kDecoders = {br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync};
const verdicts = new Map(); // copy's real path -> {version, current}
async function isCurrentCopy(file, copy, coding) {
  const stats = await Promise.all([fs.promises.stat(file), fs.promises.stat(copy)]);
  const version = stats.map((s) => `${s.ino} ${s.size} ${s.mtimeMs}`).join(' ');
  const known = verdicts.get(copy);
  if (known && known.version === version) return known.current;
  const [bytes, packed] = await Promise.all([fs.promises.readFile(file), fs.promises.readFile(copy)]);
  let current = false;
  try {
    current = kDecoders[coding](packed).equals(bytes);
  } catch {
    // not what its name says: never sent
  }
  verdicts.set(copy, {version, current});
  return current;
}

// Resolves with the listening server; its address is server.address(), and
// server.served lists what it answered: {url, status, coding, accept, bytes},
// `coding` the encoding of the copy answered with, or of the one confirmed
// unchanged ('identity': the file as it is), `accept` the
// request's Accept-Encoding ('' for none), `bytes` what the answer put on the
// connection: status line, headers and body as sent, compressed or not.
// {policy: false} leaves out the Content-Security-Policy, for pages built
// before they could run under it (bench/web-pacing.js compares with those);
// a function of the policy gives the one to send instead (the browser test
// plays a browser that knows less of it).
function serve(root, port, {policy = true} = {}) {
  const base = fs.realpathSync(path.resolve(root));
  const served = [];
  const always = {...kHeaders};
  if (!policy) delete always['Content-Security-Policy'];
  else if (typeof policy === 'function') always['Content-Security-Policy'] = policy(kHeaders['Content-Security-Policy']);

  async function respond(request, response) {
    if (request.method !== 'GET' && request.method !== 'HEAD') return answer(response, 405, 'method not allowed', always);
    const file = fileFor(base, request.url);
    if (!file) return answer(response, 400, 'bad request', always);
    const real = await realFile(base, file);
    if (!real) return answer(response, 404, 'not found', always);
    // A folder built before the compressed copies existed, or a file that has
    // none (the PNGs), is sent as it is, the same to every browser.
    const copies = [];
    for (const copy of kCopies) {
      const at = await realFile(base, file + copy.suffix);
      if (at && await isCurrentCopy(real, at, copy.coding)) copies.push({...copy, at});
    }
    const coding = chooseCoding(request.headers['accept-encoding'], copies.map((c) => c.coding));
    const body = await fs.promises.readFile(coding === 'identity' ? real : copies.find((c) => c.coding === coding).at);
    response.coding = coding;
    // The copy a browser holds is current when its tag matches: it then gets
    // a few bytes of "not modified" instead of the file again. The tag is of
    // the bytes sent, so each encoding of a file has its own: a browser that
    // holds the gzip copy and now accepts brotli gets the brotli one.
    const tag = `"${crypto.createHash('sha256').update(body).digest('base64url').slice(0, 22)}"`;
    const headers = {...headersFor(file, always), 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
                     'ETag': tag};
    // Caches must keep one answer per Accept-Encoding where the answer
    // depends on it.
    if (copies.length) headers['Vary'] = 'Accept-Encoding';
    if (matchesTag(request.headers['if-none-match'], tag)) {
      // What a cache needs to keep its copy, and no more: the browser keeps
      // the stored answer's other headers (its policy among them), and a
      // first visit revalidates seven files.
      const {'ETag': etag, 'Vary': vary, 'Cache-Control': cacheControl} = headers;
      response.writeHead(304, {'ETag': etag, ...(vary ? {'Vary': vary} : {}), 'Cache-Control': cacheControl});
      return response.end();
    }
    if (coding !== 'identity') headers['Content-Encoding'] = coding;
    headers['Content-Length'] = body.length;
    response.writeHead(200, headers);
    response.end(request.method === 'GET' ? body : undefined);
  }

  const server = http.createServer((request, response) => {
    // Answers on one connection follow each other: what it carried meanwhile
    // is this answer.
    const socket = request.socket, before = socket.bytesWritten;
    response.on('finish', () => served.push({url: request.url, status: response.statusCode,
                                             coding: response.coding || 'identity',
                                             accept: request.headers['accept-encoding'] || '',
                                             bytes: socket.bytesWritten - before}));
    respond(request, response).catch((error) => {
      if (response.headersSent) return response.destroy(error);
      answer(response, 500, 'server error', always);
    });
  });
  server.served = served;
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

module.exports = {serve};

if (require.main === module) {
  const [root, port = '8080'] = process.argv.slice(2);
  if (!root) {
    console.error('usage: node tools/web-server.js DIR [PORT]');
    process.exit(2);
  }
  serve(root, Number(port)).then(
      (server) => console.log(`Coilrun: http://127.0.0.1:${server.address().port}/ (Ctrl+C stops)`),
      (error) => {
        console.error(`Coilrun: cannot serve on 127.0.0.1:${port}: ${error.message}`);
        process.exit(1);
      });
}
