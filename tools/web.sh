#!/bin/bash
# The browser build: installs the Debian packages that are missing (only
# those) and the npm packages at the versions tools/npm/package-lock.json
# names (into build-web/node_modules), then configures once and builds the
# web site into build-web/site/: the page (index.html, page.css, page.js),
# coilrun.js, coilrun.wasm, coilrun.data, the manifest with its icons and
# screenshots, the service worker sw.js and the licences, with compressed
# copies (.br, .gz) beside all but the PNGs, for any static host to serve.
# Safe to rerun: a second run installs and rebuilds nothing.
# usage: web.sh          build
#        web.sh serve    build, then serve the site on http://127.0.0.1:8080/ (PORT=... to change)
#        web.sh test     build, then run the page's tests (CTest label page): the browser test in
#                        Chromium, Firefox and WebKit, and the server's
#        web.sh packages only install what the test needs
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-web"
mode="${1:-build}"
case "$mode" in build | serve | test | packages) ;; *) echo "usage: $0 [serve|test|packages]" >&2; exit 2 ;; esac

packages=(cmake ninja-build emscripten libstb-dev)
# The browser test's engines, and the X server Firefox and WebKit draw on.
[ "$mode" = test ] || [ "$mode" = packages ] && packages+=(chromium firefox-esr webkit2gtk-driver xvfb xauth)
# emscripten and the service worker's writer need a Node.js, the browser
# test npm; ones that are already there (from Debian or not) will do.
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)
source "$root/tools/packages.sh"
install_missing "${packages[@]}"
# Only what the test needs installed, so that nothing installs while builds run beside it.
[ "$mode" = packages ] && exit 0

# The packages that drive the engines in the browser test (playwright-core,
# puppeteer-core, selenium-webdriver), into the build folder. They drive
# Debian's browsers: no install script runs, and none may fetch a browser.
mkdir -p "$build"
if ! cmp -s "$root/tools/npm/package-lock.json" "$build/node_modules/.coilrun-package-lock.json"; then
    cp "$root/tools/npm/package.json" "$root/tools/npm/package-lock.json" "$build/"
    (cd "$build" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
    cp "$root/tools/npm/package-lock.json" "$build/node_modules/.coilrun-package-lock.json"
fi

# Debian's emscripten brings its system libraries prebuilt (a frozen cache
# under /usr/share/emscripten), so nothing of them is built here.
if [ ! -f "$build/build.ninja" ]; then
    emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" -j2

case "$mode" in
serve)
    exec node "$root/tools/web-server.js" "$build/site" "${PORT:-8080}"
    ;;
test)
    cd "$build"
    ctest --output-on-failure
    ;;
esac
