#!/usr/bin/env bash
# Installs what is needed, builds everything and starts the application.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -- -j"$(nproc)"
app=build/widget/app/widget-designer
if [ -x "$app" ]; then
  exec "$app" "$@"
fi
echo "Built the libraries, tests and benchmarks under build/. The application window is not part of the build yet."
