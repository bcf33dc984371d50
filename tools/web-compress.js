// Writes FILE.br and FILE.gz beside each FILE: the web site's files
// compressed once, at build time, at the strongest levels, for a host that
// sends a browser the compressed copy it accepts (tools/web-server.js does; the
// README says how to ask others). Compressing once lets the slowest settings
// pay: a visit then moves about a third of the bytes. The same file always
// gives the same bytes (no time stamp or name in the gzip header), so a
// rebuild leaves an unchanged file's copies, and their ETags, as they were.
// usage: node tools/web-compress.js FILE...
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

// Brotli's text mode suits UTF-8; the WebAssembly and the data package are
// compressed as generic bytes.
const kText = new Set(['.html', '.css', '.js', '.json', '.webmanifest', '.txt', '.svg']);

function brotli(bytes, file) {
  return zlib.brotliCompressSync(bytes, {
    params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
      [zlib.constants.BROTLI_PARAM_LGWIN]: zlib.constants.BROTLI_MAX_WINDOW_BITS,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
      [zlib.constants.BROTLI_PARAM_MODE]: kText.has(path.extname(file)) ? zlib.constants.BROTLI_MODE_TEXT
                                                                         : zlib.constants.BROTLI_MODE_GENERIC,
    },
  });
}

function gzip(bytes) {
  return zlib.gzipSync(bytes, {level: zlib.constants.Z_BEST_COMPRESSION, memLevel: 9});
}

// Through a temporary name: a server reading the folder meanwhile never sends
// half a file.
function write(file, bytes) {
  fs.writeFileSync(`${file}.part`, bytes);
  fs.renameSync(`${file}.part`, file);
}

const files = process.argv.slice(2);
if (!files.length) {
  console.error('usage: node tools/web-compress.js FILE...');
  process.exit(2);
}
for (const file of files) {
  let bytes;
  try {
    bytes = fs.readFileSync(file);
  } catch (error) {
    console.error(`web-compress: ${error.message}`);
    process.exit(1);
  }
  const br = brotli(bytes, file), gz = gzip(bytes);
  write(`${file}.br`, br);
  write(`${file}.gz`, gz);
  console.log(`${path.basename(file)}: ${bytes.length} bytes, brotli ${br.length}, gzip ${gz.length}`);
}
