// tools/web-server.js as `tools/web.sh serve` runs it, on the site folder:
// malformed requests get an error status and the server goes on serving; the
// site's files come with the types and headers a browser needs, the build's
// own files are not there to serve; a request's target is read as a path,
// never as a host; a copy the browser holds is answered with "not modified";
// it listens on 127.0.0.1 only. Compression: the build's compressed copies
// are there for every file but the PNGs and hold the file as built; the
// server sends the one the request's Accept-Encoding prefers, or the file as
// it is, with its length, its own tag per encoding and Vary; HEAD the same
// headers without a body; a folder without copies as it is; and what it logs
// as sent is what the connection carried. In folders of the test's own: a
// symbolic link is followed only to a file inside the folder, a compressed
// copy's too, and a copy goes out only while it decodes to its file as the
// file is now. Prints one line a check, "ok" or "FAIL", and "N passed, N
// failed" last; fails when any check did.
//
// usage: node tests/web/server-test.js SITE_DIR
'use strict';
const {execFileSync, spawn} = require('child_process');
const fs = require('fs');
const http = require('http');
const net = require('net');
const os = require('os');
const path = require('path');
const vm = require('vm');
const zlib = require('zlib');
const {serve} = require('../../tools/web-server.js');
const {check, finish} = require('./verdicts.js');

// One request on a connection of its own, read to its end as the bytes
// came: {status, type, headers (names in lower case), body, wire (every byte
// received)}. `headers` with a value of undefined are not sent.
function request(port, method, target, headers = {}) {
  return new Promise((resolve, reject) => {
    const lines = [`${method} ${target} HTTP/1.1`, `Host: 127.0.0.1:${port}`, 'Connection: close'];
    for (const [name, value] of Object.entries(headers)) {
      if (value !== undefined) lines.push(`${name}: ${value}`);
    }
    // Not half-closed after the request: the server would take that for a
    // client gone and answer nothing. It closes when it has answered.
    const socket = net.connect(port, '127.0.0.1', () => socket.write(`${lines.join('\r\n')}\r\n\r\n`));
    const chunks = [];
    socket.on('data', (chunk) => chunks.push(chunk));
    socket.on('error', reject);
    socket.on('end', () => {
      const wire = Buffer.concat(chunks);
      const end = wire.indexOf('\r\n\r\n');
      if (end < 0) return reject(new Error(`${method} ${target}: no complete answer`));
      const [statusLine, ...fields] = wire.toString('latin1', 0, end).split('\r\n');
      const parsed = {};
      for (const field of fields) {
        const colon = field.indexOf(':');
        parsed[field.slice(0, colon).trim().toLowerCase()] = field.slice(colon + 1).trim();
      }
      resolve({status: Number(statusLine.split(' ')[1]), type: parsed['content-type'], headers: parsed,
               body: wire.subarray(end + 4), wire});
    });
  });
}

// Requests a browser, a crawler or a mistyped address may send.
const kBad = [
  {what: 'a truncated percent escape', method: 'GET', target: '/%E0%A4%A', status: 400},
  {what: 'an escape that is no UTF-8', method: 'GET', target: '/%FF', status: 400},
  {what: 'a NUL in the name', method: 'GET', target: '/index.html%00.png', status: 400},
  {what: 'an escaped way out of the folder', method: 'GET', target: '/..%2f..%2f..%2fetc%2fpasswd',
   status: 400},
  {what: 'a file that is not there', method: 'GET', target: '/nothing-here.js', status: 404},
  {what: 'a folder without its slash', method: 'GET', target: '/icons', status: 404},
  {what: 'a POST', method: 'POST', target: '/', status: 405},
  // The build's own files stay outside the site.
  {what: 'the build\'s cache', method: 'GET', target: '/CMakeCache.txt', status: 404},
  {what: 'the compile commands', method: 'GET', target: '/compile_commands.json', status: 404},
  {what: 'the npm packages', method: 'GET', target: '/node_modules/', status: 404},
  {what: 'the ninja log', method: 'GET', target: '/.ninja_log', status: 404},
  {what: 'a target that is no path', method: 'GET', target: 'page.js', status: 400},
  {what: 'a way out behind two slashes', method: 'GET', target: '//..%2f..%2fetc%2fpasswd', status: 400},
];
// Targets read as paths, never with a host in them: each names the site's
// file `file`.
const kPaths = [
  {target: '//page.js', file: 'page.js', why: 'two slashes first, which a URL parser takes for a host'},
  {target: '//icons//coilrun-48.png', file: 'icons/coilrun-48.png', why: 'doubled slashes inside too'},
  {target: '/page.js?v=2', file: 'page.js', why: 'a query'},
  {target: '/%70age.js', file: 'page.js', why: 'an escaped letter'},
  {target: 'http://127.0.0.1/page.js', file: 'page.js', why: 'the absolute form a proxy sends'},
];
// runs: the policy and the referrer rule come with what can run something (a
// page, a script that may be a worker, a text a browser shows as a page).
const kGood = [
  {target: '/', type: 'text/html; charset=utf-8', runs: true},
  {target: '/coilrun.js', type: 'text/javascript', runs: true},
  {target: '/coilrun.wasm', type: 'application/wasm', runs: false},
  {target: '/coilrun.data', type: 'application/octet-stream', runs: false},
  {target: '/sw.js', type: 'text/javascript', runs: true},
  {target: '/manifest.webmanifest', type: 'application/manifest+json', runs: false},
  {target: '/page.js', type: 'text/javascript', runs: true},
  {target: '/page.css', type: 'text/css', runs: false},
  {target: '/icons/coilrun-512.png', type: 'image/png', runs: false},
  {target: '/licenses/font-dejavu.txt', type: 'text/plain; charset=utf-8', runs: true},
];

// Accept-Encoding values as browsers, tools and odd clients send them, and
// the copy each must get of a file that has both (HTTP's rules: the highest
// weight, q=0 refuses, "*" stands for what is not named; brotli first on a
// tie, being the smaller).
const kCodings = [
  {accept: undefined, coding: 'identity', why: 'none sent (curl, a script)'},
  {accept: '', coding: 'identity', why: 'an empty value'},
  {accept: 'gzip, deflate, br, zstd', coding: 'br', why: 'Chromium\'s and Firefox\'s'},
  {accept: 'gzip, deflate, br', coding: 'br', why: 'without zstd'},
  {accept: 'gzip, deflate', coding: 'gzip', why: 'no brotli'},
  {accept: 'x-gzip', coding: 'gzip', why: 'gzip\'s old name'},
  {accept: 'BR', coding: 'br', why: 'upper case'},
  {accept: 'br;q=0, gzip', coding: 'gzip', why: 'brotli refused'},
  {accept: 'br;q=0.5, gzip;q=0.8', coding: 'gzip', why: 'gzip weighs more'},
  {accept: 'gzip;q=1.0, br;q=0.999', coding: 'gzip', why: 'gzip weighs a little more'},
  {accept: ' br ; q=0.9 , gzip ; Q=0.8', coding: 'br', why: 'spaces, and a weight in upper case'},
  {accept: 'gzip;q=0, br;q=0', coding: 'identity', why: 'both refused'},
  {accept: 'deflate', coding: 'identity', why: 'only a coding there is no copy in'},
  {accept: 'identity', coding: 'identity', why: 'only identity'},
  {accept: 'identity, br;q=0.5', coding: 'identity', why: 'identity weighs more'},
  {accept: '*', coding: 'br', why: 'anything'},
  {accept: '*;q=0.5, br;q=0', coding: 'gzip', why: 'anything but brotli'},
  {accept: '*;q=0', coding: 'identity', why: 'nothing at all: the file as it is rather than no answer'},
  {accept: 'br;q=2, gzip', coding: 'gzip', why: 'a malformed weight leaves its coding out'},
  {accept: 'br;q=0.1234, gzip;q=0.5', coding: 'gzip', why: 'a weight with four decimals is malformed too'},
];

// What a request names the file as that compresses well, and one that has no
// compressed copies.
const kCompressed = '/coilrun.wasm', kPlain = '/icons/coilrun-512.png';

const decode = {identity: (b) => b, br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync};
function decoded(answer) {
  try {
    return decode[answer.headers['content-encoding'] || 'identity'](answer.body);
  } catch (error) {
    return Buffer.from(`undecodable: ${error.message}`);
  }
}

// The build's copies: FILE.br and FILE.gz beside each file but the PNGs, each
// decoding to the file as it is now, and none beside a PNG; the same bytes as
// the tool writes again for the same file.
function checkCopies(siteDir) {
  const files = fs.readdirSync(siteDir, {recursive: true}).map(String)
                    .filter((f) => fs.statSync(path.join(siteDir, f)).isFile() && !/\.(br|gz)$/.test(f));
  for (const name of files) {
    const file = path.join(siteDir, name), bytes = fs.readFileSync(file);
    const has = (suffix) => fs.existsSync(file + suffix);
    if (name.endsWith('.png')) {
      check(!has('.br') && !has('.gz'), `${name}: no compressed copies of a PNG`);
      continue;
    }
    const same = (suffix, unpack) => has(suffix) && unpack(fs.readFileSync(file + suffix)).equals(bytes);
    check(same('.br', zlib.brotliDecompressSync) && same('.gz', zlib.gunzipSync),
          `${name}: .br and .gz beside it, each the file as built`);
  }
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'coilrun-compress-'));
  try {
    fs.copyFileSync(path.join(siteDir, 'index.html'), path.join(scratch, 'index.html'));
    execFileSync(process.execPath,
                 [path.join(__dirname, '../../tools/web-compress.js'), path.join(scratch, 'index.html')]);
    const again = (suffix) => fs.readFileSync(path.join(scratch, `index.html${suffix}`))
                                  .equals(fs.readFileSync(path.join(siteDir, `index.html${suffix}`)));
    check(again('.br') && again('.gz'), 'the same file compressed again: the same bytes');
  } finally {
    fs.rmSync(scratch, {recursive: true, force: true});
  }
}

async function checkCompression(port, siteDir) {
  const plain = fs.readFileSync(path.join(siteDir, kCompressed));
  const accept = (value) => ({'Accept-Encoding': value});
  for (const c of kCodings) {
    const got = await request(port, 'GET', kCompressed, accept(c.accept));
    const coding = got.headers['content-encoding'] || 'identity';
    check(got.status === 200 && coding === c.coding && decoded(got).equals(plain),
          `Accept-Encoding ${JSON.stringify(c.accept)} (${c.why}): ${c.coding}: ${got.status} ${coding}`);
    check(Number(got.headers['content-length']) === got.body.length &&
              /\baccept-encoding\b/i.test(got.headers.vary),
          `  with Content-Length the bytes sent (${got.headers['content-length']}: ${
              got.body.length}) and Vary: ${got.headers.vary}`);
  }

  // Each encoding its own tag, and HEAD with GET's headers and no body.
  const tags = {};
  for (const coding of ['br', 'gzip', 'identity']) {
    const value = coding === 'identity' ? undefined : coding;
    const got = await request(port, 'GET', kCompressed, accept(value));
    const head = await request(port, 'HEAD', kCompressed, accept(value));
    tags[coding] = got.headers.etag;
    const fields = ['content-length', 'content-encoding', 'content-type', 'etag', 'vary'];
    const differ = fields.filter((f) => head.headers[f] !== got.headers[f]);
    check(head.status === 200 && differ.length === 0 && head.body.length === 0,
          `HEAD ${kCompressed} in ${coding}: GET's headers (${fields.join(', ')}), no body: ${head.status}, ${
              differ.length ? 'differ in ' + differ : 'same headers'}, ${head.body.length} bytes of body`);
  }
  check(new Set(Object.values(tags)).size === 3 && Object.values(tags).every(Boolean),
        `one tag per encoding: ${JSON.stringify(tags)}`);

  // "Not modified" only for the tag of the copy it would send.
  const kRevalidations = [
    {held: 'br', accept: 'gzip, deflate, br', status: 304},
    {held: 'br', accept: 'gzip', status: 200},
    {held: 'br', accept: undefined, status: 200},
    {held: 'gzip', accept: 'gzip', status: 304},
    {held: 'gzip', accept: 'gzip, br', status: 200},
    {held: 'identity', accept: undefined, status: 304},
    {held: 'identity', accept: 'br', status: 200},
  ];
  for (const r of kRevalidations) {
    const got = await request(port, 'GET', kCompressed, {...accept(r.accept), 'If-None-Match': tags[r.held]});
    // A 304 carries what a cache needs to keep its copy, and nothing the
    // copy it keeps already says (its policy, its type).
    const fine = r.status === 304
        ? got.body.length === 0 && got.headers.etag === tags[r.held] && got.headers.vary &&
              got.headers['cache-control'] === 'no-cache' && !got.headers['content-security-policy'] &&
              !got.headers['content-type']
        : decoded(got).equals(plain);
    check(got.status === r.status && fine,
          `holding the ${r.held} copy, Accept-Encoding ${JSON.stringify(r.accept)}: ${r.status}${
              r.status === 304 ? ' with its tag, Vary and Cache-Control alone, no body' : ', the file'}: ${
              got.status}`);
  }
  const listed = await request(port, 'GET', kCompressed,
                               {...accept('br'), 'If-None-Match': `"someone-else", W/${tags.br}`});
  check(listed.status === 304, `a list of tags, the held one weak: 304: ${listed.status}`);

  // A PNG has no copies: the same answer for everyone, so no Vary.
  const png = await request(port, 'GET', kPlain, accept('gzip, deflate, br'));
  check(png.status === 200 && !png.headers['content-encoding'] && !png.headers.vary &&
            Number(png.headers['content-length']) === png.body.length &&
            png.body.equals(fs.readFileSync(path.join(siteDir, kPlain))),
        `GET ${kPlain} accepting brotli: as it is, with its length, no Vary: ${png.status} ${
            png.headers['content-encoding'] || 'identity'} vary ${png.headers.vary}`);
}

// The server in this process, for its log: on a site folder as older builds
// left it, without compressed copies; and what it counts as sent against
// what a client received.
async function inProcess(dir, run) {
  const server = await serve(dir, 0);
  try {
    await run(server, server.address().port);
  } finally {
    server.close();
  }
}
async function checkInProcess(siteDir) {
  const older = fs.mkdtempSync(path.join(os.tmpdir(), 'coilrun-older-'));
  try {
    fs.copyFileSync(path.join(siteDir, kCompressed), path.join(older, kCompressed));
    await inProcess(older, async (server, port) => {
      const got = await request(port, 'GET', kCompressed, {'Accept-Encoding': 'gzip, deflate, br'});
      check(got.status === 200 && !got.headers['content-encoding'] && !got.headers.vary &&
                got.body.equals(fs.readFileSync(path.join(siteDir, kCompressed))),
            `a folder without compressed copies: ${kCompressed} as it is, no Vary: ${got.status} ${
                got.headers['content-encoding'] || 'identity'}`);
    });
  } finally {
    fs.rmSync(older, {recursive: true, force: true});
  }
  await inProcess(siteDir, async (server, port) => {
    for (const value of ['gzip, deflate, br', 'gzip', undefined]) {
      for (const method of ['GET', 'HEAD']) {
        const before = server.served.length;
        const answer = await request(port, method, kCompressed, {'Accept-Encoding': value});
        const logged = server.served[before] || {};
        check(server.served.length === before + 1 && logged.bytes === answer.wire.length &&
                  logged.coding === (answer.headers['content-encoding'] || 'identity'),
              `${method} accepting ${JSON.stringify(value)}: the log counts the bytes the connection ` +
                  `carried (${answer.wire.length}): ${logged.bytes} ${logged.coding}`);
      }
    }
  });
}

// A folder of its own for the cases below, holding `site` (served) and
// `outside` (not); removed after `run(dir)`.
async function inScratch(run) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'coilrun-server-'));
  try {
    fs.mkdirSync(path.join(dir, 'site'));
    fs.mkdirSync(path.join(dir, 'outside'));
    await run(dir);
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

// Symbolic links in the site folder: what they lead to is served only if it
// lies inside the folder too. `links`: name in the site -> where it points.
const kLinks = [
  {what: 'a folder linked to /etc', links: {etc: '/etc'}, target: '/etc/passwd', status: 404},
  {what: 'a file linked out of the folder', links: {'notes.txt': '../outside/notes.txt'},
   target: '/notes.txt', status: 404},
  {what: 'a folder linked out, by a relative link', links: {more: '../outside'}, target: '/more/notes.txt',
   status: 404},
  {what: 'a file linked to another inside the folder', links: {'again.js': 'page.js'}, target: '/again.js',
   status: 200, body: 'page'},
  // The compressed copy is a file opened too: one out of the folder is not
  // sent, the file itself is.
  {what: 'a brotli copy linked out of the folder', links: {'page.js.br': '../outside/page.js.br'},
   target: '/page.js', accept: 'br', status: 200, coding: 'identity', body: 'page'},
];
async function checkLinks() {
  for (const c of kLinks) {
    await inScratch(async (dir) => {
      const site = path.join(dir, 'site');
      fs.writeFileSync(path.join(site, 'page.js'), 'page();\n');
      fs.writeFileSync(path.join(dir, 'outside', 'notes.txt'), 'not the site\'s\n');
      fs.writeFileSync(path.join(dir, 'outside', 'page.js.br'), zlib.brotliCompressSync('page();\n'));
      for (const [name, to] of Object.entries(c.links)) fs.symlinkSync(to, path.join(site, name));
      await inProcess(site, async (server, port) => {
        const got = await request(port, 'GET', c.target, {'Accept-Encoding': c.accept});
        const coding = got.headers['content-encoding'] || 'identity';
        const body = c.body === 'page' ? decoded(got).toString() === 'page();\n' : true;
        check(got.status === c.status && (!c.coding || coding === c.coding) && body,
              `${c.what} (GET ${c.target}): ${c.status}${c.coding ? ' ' + c.coding : ''}: ${got.status} ${
                  coding}`);
      });
    });
  }
}

// A compressed copy goes out only while it decodes to its file as the file is
// now: an edit after the build (the copies not written again), or a copy that
// is no brotli, leaves the file to be sent as it is, or the other copy. Each
// case writes the file and its copies afresh under one server, which must
// notice each change.
const kStale = [
  {what: 'both copies current', br: 'current', gz: 'current', coding: 'br'},
  {what: 'the brotli copy of an older file', br: 'older', gz: 'current', coding: 'gzip'},
  {what: 'both copies of an older file', br: 'older', gz: 'older', coding: 'identity'},
  {what: 'a brotli copy that is no brotli', br: 'broken', gz: 'current', coding: 'gzip'},
  {what: 'both copies current again', br: 'current', gz: 'current', coding: 'br'},
  {what: 'the file edited after the build', br: 'current', gz: 'current', edit: true, coding: 'identity'},
];
async function checkStaleCopies() {
  await inScratch(async (dir) => {
    const site = path.join(dir, 'site'), file = path.join(site, 'page.js');
    await inProcess(site, async (server, port) => {
      let n = 0;
      for (const c of kStale) {
        // Each case's file differs from the last one's, and the older one
        // differs from it.
        const current = `page(${++n});\n`, older = `page(${n}); // as it was\n`;
        const text = {current, older, broken: current};
        fs.writeFileSync(file, current);
        fs.writeFileSync(`${file}.br`,
                         c.br === 'broken' ? Buffer.from(current) : zlib.brotliCompressSync(text[c.br]));
        fs.writeFileSync(`${file}.gz`, zlib.gzipSync(text[c.gz]));
        if (c.edit) {
          // Served once as built, then edited.
          await request(port, 'GET', '/page.js', {'Accept-Encoding': 'gzip, deflate, br'});
          fs.writeFileSync(file, `${current}edited();\n`);
        }
        const now = fs.readFileSync(file);
        const got = await request(port, 'GET', '/page.js', {'Accept-Encoding': 'gzip, deflate, br'});
        const coding = got.headers['content-encoding'] || 'identity';
        check(got.status === 200 && coding === c.coding && decoded(got).equals(now),
              `${c.what}: ${c.coding}, the file as it is now: ${got.status} ${coding} ${
                  JSON.stringify(decoded(got).toString())}`);
      }
    });
  });
}

// The served script and style without their comments (tools/web-strip.js),
// and nothing else lost: a script gives the value it gave (`value`), text
// that only looked like a comment stays (`kept`), and the comments go
// (`gone`).
const kStrips = [
  {what: 'a template literal with a "//" line and an empty line', name: 'page.js', value: true,
   gone: ['a comment'],
   text: "'use strict';\n// a comment\nconst help = `Keys:\n\n// steer\n  Space`;\nhelp;\n"},
  {what: 'a comment after code, and "//" and "/*" in strings', name: 'page.js', value: true,
   gone: ['after code'], text: "const a = '// not one', b = \"/* nor this */\"; // after code\na + b;\n"},
  {what: 'a regular expression with "//" and "/*" in it', name: 'page.js', value: true,
   text: 'const r = /\\/\\/|\\/\\*/g; // slashes\nr.source;\n', gone: ['slashes']},
  {what: 'block comments between words: a space where they were', name: 'page.js', value: true,
   gone: ['one', 'two'], text: "const x = 'v';\ntypeof/* one */x + (/* two */'x'/**/in{x});\n"},
  // A comment across lines is a line break: `return` then ends there.
  {what: 'a block comment across lines after return', name: 'page.js', value: true, gone: ['across'],
   text: '(function () {\n  return /* across\n  lines */ 1;\n})();\n'},
  {what: 'CSS with "/*" in a string', name: 'page.css', gone: ['a comment'],
   kept: ['a[href$="/*"] { color: red; }', 'b { color: blue; }'],
   text: 'a[href$="/*"] { color: red; }\n/* a comment */\nb { color: blue; }\n'},
  {what: 'CSS with "*/" and an escaped quote in strings', name: 'page.css', gone: ['first', 'second'],
   kept: ["a::after { content: '*/'; }", 'b::after { content: "\\" /* "; }', 'c { color: red; }'],
   text: "/* first */ a::after { content: '*/'; }\nb::after { content: \"\\\" /* \"; }\n" +
         '/* second\n */ c { color: red; }\n'},
];
function checkStrip() {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'coilrun-strip-'));
  try {
    for (const c of kStrips) {
      const from = path.join(scratch, c.name), to = path.join(scratch, `stripped-${c.name}`);
      fs.writeFileSync(from, c.text);
      let out;
      try {
        execFileSync(process.execPath, [path.join(__dirname, '../../tools/web-strip.js'), from, to],
                     {stdio: 'pipe'});
        out = fs.readFileSync(to, 'utf8');
      } catch (error) {
        check(false, `strip: ${c.what}: ${error.stderr || error.message}`);
        continue;
      }
      const run = (text) => {
        try {
          return JSON.stringify(vm.runInNewContext(text));
        } catch (error) {
          return error.message;
        }
      };
      const problems = [
        ...(c.value && run(out) !== run(c.text) ? [`gives ${run(out)}, not ${run(c.text)}`] : []),
        ...(c.kept || []).filter((k) => !out.includes(k)).map((k) => `lost ${JSON.stringify(k)}`),
        ...(c.gone || []).filter((g) => out.includes(g)).map((g) => `kept the comment ${JSON.stringify(g)}`),
      ];
      check(problems.length === 0, `strip: ${c.what}${problems.length ? ': ' + problems.join('; ') : ''}: ${
          JSON.stringify(out)}`);
    }
  } finally {
    fs.rmSync(scratch, {recursive: true, force: true});
  }
}

async function main() {
  const [siteDir] = process.argv.slice(2);
  if (!siteDir) throw new Error('usage: server-test.js SITE_DIR');
  const server = spawn(process.execPath, [path.join(__dirname, '../../tools/web-server.js'), siteDir, '0'],
                       {stdio: ['ignore', 'pipe', 'inherit']});
  try {
    const port = await new Promise((resolve, reject) => {
      let out = '';
      server.stdout.on('data', (chunk) => {
        out += chunk;
        const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(out);
        if (m) resolve(Number(m[1]));
      });
      server.on('exit', (code) => reject(new Error(`the server exited (${code}) before it listened`)));
    });
    for (const c of kBad) {
      const {status} = await request(port, c.method, c.target);
      check(status === c.status, `${c.what} (${c.method} ${c.target}): ${c.status}: ${status}`);
    }
    check(server.exitCode === null, 'the server is still running');
    for (const c of kGood) {
      const {status, type, headers} = await request(port, 'GET', c.target);
      check(status === 200 && type === c.type, `GET ${c.target}: 200 ${c.type}: ${status} ${type}`);
      const policy = /script-src 'self' 'wasm-unsafe-eval'/.test(headers['content-security-policy']) &&
                     headers['referrer-policy'] === 'no-referrer';
      const none = !headers['content-security-policy'] && !headers['referrer-policy'];
      check((c.runs ? policy : none) && headers['x-content-type-options'] === 'nosniff' &&
                headers['cache-control'] === 'no-cache',
            `GET ${c.target}: ${
                c.runs ? 'the policy and referrer rule' : 'no policy or referrer rule'}, nosniff, no-cache`);
    }
    for (const c of kPaths) {
      const got = await request(port, 'GET', c.target);
      check(got.status === 200 && got.body.equals(fs.readFileSync(path.join(siteDir, c.file))),
            `GET ${c.target} (${c.why}): ${c.file}: ${got.status} ${got.type}`);
    }
    // A copy the browser already holds: "not modified", no body again.
    const first = await request(port, 'GET', '/coilrun.wasm');
    const again = await request(port, 'GET', '/coilrun.wasm', {'If-None-Match': first.headers.etag});
    check(first.headers.etag && again.status === 304, `GET /coilrun.wasm with its tag: 304: ${again.status}`);
    checkCopies(siteDir);
    checkStrip();
    await checkCompression(port, siteDir);
    await checkInProcess(siteDir);
    await checkLinks();
    await checkStaleCopies();
    // Not on the machine's other addresses.
    const others =
        Object.values(os.networkInterfaces()).flat().filter((a) => a.family === 'IPv4' && !a.internal);
    for (const a of others) {
      const reached = await new Promise((resolve) => {
        const r = http.request({host: a.address, port, path: '/'}, () => resolve(true));
        r.on('error', () => resolve(false));
        r.end();
      });
      check(!reached, `not served on ${a.address}`);
    }
  } finally {
    server.kill();
  }
}

finish(main);
