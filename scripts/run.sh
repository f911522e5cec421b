#!/usr/bin/env bash
# Installs what is needed, builds everything, installs the programs to the user's prefix
# (~/.local unless CMAKE_INSTALL_PREFIX says otherwise) and starts the application and the
# desktop widget host. The bus starts the application again by itself when a widget is tapped.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -- -j"$(nproc)"
cmake --install build >/dev/null
prefix="$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' build/CMakeCache.txt)"
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  echo "run.sh: no session bus; start it inside a desktop session or dbus-run-session." >&2
  exit 1
fi
# The bus reads the service file under the prefix only when it is one of its data folders.
case ":${XDG_DATA_DIRS:-/usr/local/share:/usr/share}:${XDG_DATA_HOME:-$HOME/.local/share}:" in
  *":$prefix/share:"*) ;;
  *) echo "run.sh: $prefix/share is not in XDG_DATA_DIRS; a tap starts the application only while it runs." >&2 ;;
esac
"$prefix/bin/widget-designer" &
designer=$!
"$prefix/bin/widget-host" &
host=$!
echo "widget-designer (pid $designer) and widget-host (pid $host) are running."
wait
