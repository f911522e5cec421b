#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test, headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
node scripts/check-includes.mjs
export QT_QPA_PLATFORM=offscreen
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
cmake --preset default >/dev/null
started=$SECONDS
cmake --build --preset default -- -j"$(nproc)"
echo "Build took $((SECONDS - started)) s"
# A configure that changes nothing leaves the build up to date.
cmake --preset default >/dev/null
if ! ninja -C build -n | grep -q "no work to do"; then
  echo "A configure alone left the build out of date:" >&2
  ninja -C build -n | head -n 10 >&2
  exit 1
fi
started=$SECONDS
ctest --preset default -j"$(nproc)"
echo "Tests took $((SECONDS - started)) s"
