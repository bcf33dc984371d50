#!/bin/bash
# Lighthouse's scores for the web site as tools/web.sh serves it, in Debian's
# Chromium (headless, WebGL in software), as a desktop and as a phone; the
# reports go to build-web/lighthouse/. Installs Lighthouse at the version
# tools/lighthouse/package-lock.json names into build-web/lighthouse (no
# install script runs) the first time.
#   tools/lighthouse.sh
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out="$root/build-web/lighthouse"
"$root/tools/web.sh" >/dev/null # the site, the system's Node.js and npm
source "$root/tools/packages.sh"
install_missing chromium

mkdir -p "$out"
if ! cmp -s "$root/tools/lighthouse/package-lock.json" "$out/node_modules/.coilrun-package-lock.json"; then
    cp "$root/tools/lighthouse/package.json" "$root/tools/lighthouse/package-lock.json" "$out/"
    (cd "$out" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
    cp "$root/tools/lighthouse/package-lock.json" "$out/node_modules/.coilrun-package-lock.json"
fi

# The site on a free port, for as long as this runs.
coproc server { exec node "$root/tools/web-server.js" "$root/build-web/site" 0; }
trap 'kill "$server_PID" 2>/dev/null || true' EXIT
# It says "Coilrun: URL (Ctrl+C stops)".
read -r _ url _ <&"${server[0]}"

# Chromium as the browser test starts it (tests/web/engines/launch.js);
# Lighthouse's launcher adds its own flags to these.
launch="$root/tests/web/engines/launch.js"
chrome=$(node "$launch" chromium-path)
flags=$(node "$launch" chromium-flags swiftshader)
lighthouse="$out/node_modules/lighthouse/cli/index.js"
echo "Lighthouse $(node "$lighthouse" --version); $("$chrome" --version 2>/dev/null); $(
    grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores"
echo "flags: $flags"
for form in desktop mobile; do
    preset=()
    [ "$form" = desktop ] && preset=(--preset=desktop)
    CHROME_PATH="$chrome" node "$lighthouse" "$url" "${preset[@]}" \
        --chrome-flags="$flags" --output=json --output=html --output-path="$out/$form" --quiet
    node -e '
      const report = require(process.argv[1]);
      const scores = Object.values(report.categories).map((c) => `${c.title} ${Math.round(c.score * 100)}`);
      console.log(`${process.argv[2]}: ${scores.join(", ")}`);
      for (const c of Object.values(report.categories))
        for (const ref of c.auditRefs) {
          const audit = report.audits[ref.id];
          if (ref.weight > 0 && audit.score !== null && audit.score < 1 && c.id !== "performance")
            console.log(`  ${c.title}: ${audit.title} (${audit.score})`);
        }' "$out/$form.report.json" "$form"
done
echo "reports: $out/desktop.report.html, $out/mobile.report.html"
