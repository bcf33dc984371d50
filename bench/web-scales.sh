#!/bin/bash
# The page's frame rate at several pixel counts (bench/web-scales.js): the
# design frame's CSS box (800 x 600) at device scale factors 1, 1.5 and 2, and
# full screen on a 1920 x 1080 screen at scales 1 and 2, in headless Chromium
# under SwiftShader (its software WebGL), then under ANGLE on OpenGL, that is
# Mesa's llvmpipe on a private Xvfb (tests/web/engines/launch.js gives
# Chromium's command line). Builds the working tree's site first. Run it on an
# idle machine: it prints the load average before it starts.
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
cpu="$(lscpu | sed -n 's/^Model name: *//p') (family $(lscpu | sed -n 's/^CPU family: *//p'), model $(
    lscpu | sed -n 's/^Model: *//p'))"
mesa=$(dpkg-query -W -f='${Version}' libgl1-mesa-dri)
echo "cpu: $cpu, $(nproc) cores online; Mesa $mesa; $(emcc --version | head -n1)"
modified=$(git -C "$root" diff --quiet HEAD -- app/web || echo ', app/web modified')
echo "site: working tree ($(git -C "$root" rev-parse --short HEAD)$modified)"
export NODE_PATH="$root/build-web/node_modules"
echo "== SwiftShader"
node "$root/bench/web-scales.js" "$rounds" "$seconds" swiftshader SwiftShader
echo "== ANGLE on OpenGL (Mesa llvmpipe, Xvfb)"
"$root/tests/with-display.sh" node "$root/bench/web-scales.js" "$rounds" "$seconds" gl llvmpipe
