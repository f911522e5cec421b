#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need. Safe to run again: it only
# calls apt-get when a package is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-image-formats-plugins qcoro-qt6-dev
  qt6-webengine-dev qt6-webchannel-dev qt6-positioning-dev libqt6positioning6-plugins fonts-dejavu-core fonts-noto-color-emoji fonts-quicksand
  libicu-dev libical-dev libspng-dev libsqlite3-dev zlib1g-dev libexiv2-dev libecal2.0-dev evolution-data-server tzdata
  libgtest-dev libgmock-dev googletest libbenchmark-dev mold
  dbus-daemon openssl
  qtkeychain-qt6-dev libsecret-1-0 gnome-keyring
  xvfb xauth libxcb1-dev
)

# npm reads the pinned page-side packages. Some machines ship a Node.js that conflicts with
# Debian's npm package, so Debian's is installed only when there is no npm at all.
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
