#!/usr/bin/env bash
# Makes the Debian package of the build and checks what a packager would:
# the section, the description, dependencies found by dpkg-shlibdeps, the
# programs in /usr/games with menu entries that start them by full path, the
# copyright and changelog, and no lintian errors or warnings (when installed).
#   package_test.sh BUILD_DIR
set -euo pipefail
build_dir="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$work" >/dev/null
deb=$(ls "$work"/tolvo_*_*.deb)
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tolvo ] || fail "package name $(field Package)"
[ "$(field Section)" = games ] || fail "section $(field Section)"
field Description | grep -c 'two-player neon arcade game' >/dev/null || fail "description"
# The last three are loaded at run time, where dpkg-shlibdeps does not look.
for lib in libsdl2 libopenal1 libqt6widgets6 libsndfile1 libc6 libgl1 libgl1-mesa-dri qt6-wayland; do
  field Depends | grep -c "$lib" >/dev/null || fail "no dependency on $lib: $(field Depends)"
done

dpkg-deb -x "$deb" "$work/root"
for f in usr/games/tolvo usr/games/tolvo-config usr/share/tolvo/tolvo.ini usr/share/doc/tolvo/copyright \
         usr/share/doc/tolvo/changelog.gz usr/share/man/man6/tolvo.6.gz usr/share/metainfo/org.tolvo.Tolvo.metainfo.xml; do
  [ -f "$work/root/$f" ] || fail "missing /$f"
done
[ ! -e "$work/root/usr/bin" ] || fail "/usr/bin in a games package"
grep -qx 'Exec=/usr/games/tolvo' "$work/root/usr/share/applications/org.tolvo.Tolvo.desktop" || fail "game menu entry"
grep -qx 'Exec=/usr/games/tolvo-config' "$work/root/usr/share/applications/org.tolvo.TolvoConfig.desktop" || fail "Config menu entry"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$work"/root/usr/share/applications/*.desktop || fail "desktop-file-validate"
fi

if command -v lintian >/dev/null; then
  lintian "$deb" >"$work/lintian" 2>&1 || true
  if grep -E '^(E|W): ' "$work/lintian"; then fail "lintian errors or warnings"; fi
else
  echo "lintian not installed: skipped"
fi
echo "package test passed"
