#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test, headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
node scripts/check-includes.mjs
export QT_QPA_PLATFORM=offscreen
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
cmake --preset default >/dev/null
cmake --build --preset default -- -j"$(nproc)"
ctest --preset default -j"$(nproc)"
