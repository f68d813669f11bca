#!/usr/bin/env bash
# Installs what a fresh Debian bookworm machine lacks, then configures and builds Orlenza in
# ./build. Run as root (or with sudo available).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev libgl-dev libqt6sql6-sqlite
  libbenchmark-dev libsodium-dev libsqlite3-dev fonts-dejavu-core tzdata
  # The tests read the exports back with Python's csv module and python3-icalendar.
  python3 python3-icalendar
  # The install test validates the desktop entry and metainfo, and builds and reads the .deb.
  desktop-file-utils appstream dpkg-dev file
  # Books on a PostgreSQL server: Qt's driver, libpq's headers (connection strings are read
  # with its parser), and a server the tests start for themselves.
  libqt6sql6-psql libpq-dev postgresql-15 postgresql-client-15
  # The booking page's service: an HTTP server library; its browser tests drive Chromium.
  libcpp-httplib-dev chromium chromium-driver python3-selenium
)
# The accessibility checker of the browser tests comes from npm; a machine with Node.js from
# elsewhere has npm already.
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Pinned by the lock file; the tests load it from node_modules beside it. A machine that
# cannot reach the npm registry still builds and tests; the browser test then says it skipped
# the accessibility check.
npm ci --prefix tests/web/browser --no-audit --no-fund --loglevel=error ||
  echo "setup: axe-core could not be installed from npm; the accessibility check will be skipped" >&2

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j2
