#!/usr/bin/env bash
# Installs the built program into a temporary prefix, checks what the desktop and the program
# need is there and valid, then builds the .deb and checks its dependencies.
# Usage: check_install.sh BUILD_DIR VERSION APP_ID
set -euo pipefail
build=$1 version=$2 id=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

share=$prefix/share
for f in bin/orlenza bin/orlenza-web lib/systemd/system/orlenza-web.service \
    share/orlenza/TipOfTheDay.txt share/orlenza/sample-floor-plan.png \
    share/orlenza/help/topic1.html \
    "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
    "share/icons/hicolor/scalable/apps/$id.svg"; do
    [ -s "$prefix/$f" ] || fail "missing $f"
done
[ -x "$prefix/bin/orlenza" ] || fail "bin/orlenza is not executable"
# Every help topic of the source tree is installed.
src=$(cd "$(dirname "$0")/../.." && pwd)
for topic in "$src"/src/app/help/*.html; do
    [ -s "$share/orlenza/help/$(basename "$topic")" ] || fail "missing help $(basename "$topic")"
done
for size in 16 24 32 48 64 128 256; do
    png=$share/icons/hicolor/${size}x${size}/apps/$id.png
    file -b "$png" | grep -q "PNG image data, $size x $size" || fail "icon $png is not ${size}px"
done
grep -q "^Icon=$id\$" "$share/applications/$id.desktop" || fail "desktop entry names another icon"

desktop-file-validate "$share/applications/$id.desktop"
appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml" >/dev/null ||
    appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml"

out=$(QT_QPA_PLATFORM=offscreen "$prefix/bin/orlenza" --version 2>/dev/null)
[ "$out" = "Orlenza $version" ] || fail "--version printed '$out'"
out=$("$prefix/bin/orlenza-web" --version 2>/dev/null)
[ "$out" = "orlenza-web $version" ] || fail "orlenza-web --version printed '$out'"
grep -q "^ExecStart=/usr/bin/orlenza-web " "$prefix/lib/systemd/system/orlenza-web.service" ||
    fail "the unit starts another program"

log=$(cpack --config "$build/CPackConfig.cmake" -B "$tmp/package" 2>&1) || fail "cpack: $log"
debs=("$tmp"/package/orlenza_"$version"_*.deb)
[ -f "${debs[0]}" ] || fail "no orlenza_${version}_<arch>.deb"
depends=$(dpkg-deb -f "${debs[0]}" Depends)
for dep in libqt6sql6-sqlite qt6-qpa-plugins libsodium libpq5 libqt6widgets6 libqt6charts6 \
    libcpp-httplib; do
    grep -q "$dep" <<<"$depends" || fail "Depends lacks $dep: $depends"
done
# The package holds the same files as the install.
contents=$(dpkg-deb -c "${debs[0]}")
for f in ./usr/bin/orlenza ./usr/bin/orlenza-web ./usr/lib/systemd/system/orlenza-web.service \
    ./usr/share/orlenza/TipOfTheDay.txt "./usr/share/applications/$id.desktop"; do
    grep -qF " $f" <<<"$contents" || fail "package lacks $f"
done
echo "install and package checked: ${debs[0]##*/}"
