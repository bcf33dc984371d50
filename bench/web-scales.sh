#!/bin/bash
# The page's frame rate at several pixel counts (bench/web-scales.js): an
# 800 x 600 CSS box at device scale factors 1, 1.5 and 2, and full screen on a
# 1920 x 1080 screen at scales 1 and 2, in headless Chromium under SwiftShader
# (its software WebGL), then under ANGLE on OpenGL, that is Mesa's llvmpipe on
# a private Xvfb. Builds the working tree's site first. Run it on an idle
# machine: it prints the load average before it starts.
#
#   bench/web-scales.sh [rounds] [seconds]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-3}
seconds=${2:-6}

source "$root/tools/packages.sh"
install_missing chromium xvfb
"$root/tools/web.sh" >/dev/null # the working tree's build and the npm packages

echo "load before the run:$(uptime | sed 's/.*load average//')"
# A model name alone can be as vague as "AMD EPYC": the family and model too.
cpu="$(lscpu | sed -n 's/^Model name: *//p') (family $(lscpu | sed -n 's/^CPU family: *//p'), model $(lscpu | sed -n 's/^Model: *//p'))"
echo "cpu: $cpu, $(nproc) cores online; Mesa $(dpkg-query -W -f='${Version}' libgl1-mesa-dri); $(emcc --version | head -n1)"
echo "site: working tree ($(git -C "$root" rev-parse --short HEAD)$(git -C "$root" diff --quiet HEAD -- app/web || echo ', app/web modified'))"
common=(--headless=new --no-sandbox --disable-background-networking --disable-component-update --disable-sync
        --no-first-run --disable-quic)
export NODE_PATH="$root/build-web/node_modules"
echo "== SwiftShader"
node "$root/bench/web-scales.js" "$rounds" "$seconds" SwiftShader \
    "${common[@]}" --use-angle=swiftshader --enable-unsafe-swiftshader
echo "== ANGLE on OpenGL (Mesa llvmpipe, Xvfb)"
# Without --ignore-gpu-blocklist Chromium refuses WebGL on llvmpipe.
"$root/tests/with-display.sh" node "$root/bench/web-scales.js" "$rounds" "$seconds" llvmpipe \
    "${common[@]}" --use-angle=gl --ignore-gpu-blocklist
