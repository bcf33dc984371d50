// A small static file server for the web site (build-web/site), on 127.0.0.1
// only, with the headers the README asks a static host to send. Used by
// `tools/web.sh serve` and by the browser test.
// usage: node tools/web-server.js DIR [PORT]   (PORT 0 picks a free one)
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const path = require('path');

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

function answer(response, status, text, headers = kHeaders) {
  response.writeHead(status, {...headers, 'Content-Type': 'text/plain; charset=utf-8'});
  response.end(`${text}\n`);
}

// The file a request names under base, or null for a request that names none
// (a malformed address, a NUL, a way out of the folder).
function fileFor(base, requestUrl) {
  let name;
  try {
    name = decodeURIComponent(new URL(requestUrl, 'http://127.0.0.1').pathname);
  } catch {
    return null; // URIError or TypeError: not a file name
  }
  if (name.includes('\0')) return null;
  const file = path.join(base, name);
  if (file !== base && !file.startsWith(base + path.sep)) return null;
  return name.endsWith('/') ? path.join(file, 'index.html') : file;
}

// Resolves with the listening server; its address is server.address(), and
// server.served lists what it answered: {url, status, bytes} (bytes of body).
// {policy: false} leaves out the Content-Security-Policy, for pages built
// before they could run under it (bench/web-pacing.js compares with those).
function serve(root, port, {policy = true} = {}) {
  const base = path.resolve(root);
  const served = [];
  const always = {...kHeaders};
  if (!policy) delete always['Content-Security-Policy'];
  const server = http.createServer((request, response) => {
    response.on('finish', () => served.push({url: request.url, status: response.statusCode, bytes: response.bodyBytes || 0}));
    if (request.method !== 'GET' && request.method !== 'HEAD') return answer(response, 405, 'method not allowed', always);
    const file = fileFor(base, request.url);
    if (!file) return answer(response, 400, 'bad request', always);
    fs.readFile(file, (error, body) => {
      if (error) return answer(response, 404, 'not found', always);
      // The copy a browser holds is current when its tag matches: it then
      // gets a few bytes of "not modified" instead of the file again.
      const tag = `"${crypto.createHash('sha256').update(body).digest('base64url').slice(0, 22)}"`;
      const headers = {...always, 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream', 'ETag': tag};
      if (request.headers['if-none-match'] === tag) {
        response.writeHead(304, headers);
        return response.end();
      }
      response.writeHead(200, headers);
      response.bodyBytes = request.method === 'GET' ? body.length : 0;
      response.end(request.method === 'GET' ? body : undefined);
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
