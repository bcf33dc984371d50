// How each browser is started, wherever one is: Debian's binaries, and
// Chromium's command line, the same for the browser test, the benchmarks
// (bench/web-*.js) and Lighthouse (tools/lighthouse.sh). Headless, and quiet:
// nothing fetched or started of the browser's own accord (component updates,
// sync, first-run pages, QUIC), which would cost a loaded machine time and
// show in the figures.
//
// From the shell: node tests/web/engines/launch.js chromium-path
//                 node tests/web/engines/launch.js chromium-flags [RENDERER]
// print Chromium's binary, or its flags on one line, space-separated.
'use strict';

const kChromium = '/usr/bin/chromium';
const kChromiumFlags = ['--headless=new', '--no-sandbox', '--disable-background-networking',
                        '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic'];
// WebGL in software, either way: Chromium's own SwiftShader, or ANGLE on the
// X display's OpenGL, which on a private Xvfb is Mesa's llvmpipe (Chromium
// refuses WebGL on llvmpipe unless told to ignore its GPU blocklist).
const kRenderers = {
  swiftshader: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
  gl: ['--use-angle=gl', '--ignore-gpu-blocklist'],
};

function chromiumFlags(renderer = 'swiftshader') {
  if (!(renderer in kRenderers))
    throw new Error(`no Chromium renderer "${renderer}": ${Object.keys(kRenderers).join(' or ')}`);
  return [...kChromiumFlags, ...kRenderers[renderer]];
}

// Chromium through playwright-core, with `extra` flags beyond the usual; each
// launch gets a fresh temporary profile from playwright.
function launchChromium({renderer = 'swiftshader', extra = []} = {}) {
  const {chromium} = require('playwright-core');
  return chromium.launch({executablePath: kChromium, headless: true,
                          args: [...chromiumFlags(renderer), ...extra]});
}
// A page's context in a profile of its own kept in `dir` (Chrome installs no
// app from an off-the-record one); `options` as playwright's newContext.
function launchChromiumProfile(dir, options = {}) {
  const {chromium} = require('playwright-core');
  return chromium.launchPersistentContext(dir, {executablePath: kChromium, headless: true,
                                                args: chromiumFlags(), ...options});
}

// Firefox ESR through puppeteer-core over WebDriver BiDi: no driver program.
function launchFirefox() {
  const puppeteer = require('puppeteer-core');
  return puppeteer.launch({browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true});
}

// WebKitGTK's MiniBrowser, started by its WebDriver (webkit2gtk-driver) for
// each session that asks with these capabilities.
const kWebKitDriver = '/usr/bin/WebKitWebDriver';
const kWebKitCapabilities = {
  'browserName': 'MiniBrowser',
  'webkitgtk:browserOptions': {binary: '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
                               args: ['--automation']},
};

module.exports = {chromiumFlags, launchChromium, launchChromiumProfile, launchFirefox, kWebKitDriver,
                  kWebKitCapabilities};

if (require.main === module) {
  const [what, renderer] = process.argv.slice(2);
  if (what === 'chromium-path') {
    console.log(kChromium);
  } else if (what === 'chromium-flags') {
    console.log(chromiumFlags(renderer).join(' '));
  } else {
    console.error('usage: node tests/web/engines/launch.js chromium-path | chromium-flags [RENDERER]');
    process.exit(2);
  }
}
