#!/usr/bin/env bash
# Installs the game into a temporary prefix and runs it as an installed game:
# the install tree read-only, HOME and the XDG folders in a temporary folder.
# Checks where the settings, the log and the high scores land, that nothing
# in the install tree changed, that the desktop files pass their validators
# (when installed), and that a copy of the self-contained program folder
# still keeps everything beside its executable.
#   install_test.sh BUILD_DIR PROGRAM_DIR
set -euo pipefail
build_dir="$1"
program_dir="$2"

if [ -z "${IN_XVFB:-}" ]; then
  IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi

work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
prefix="$work/prefix"
export TOLVO_ERROR_BOXES=0 ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=offscreen
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_STATE_HOME

fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build_dir" --prefix "$prefix" >/dev/null

# 1. The tree a packager expects.
for f in bin/tolvo bin/tolvo-config share/tolvo/tolvo.ini share/tolvo/shaders/pixel.txt \
         share/tolvo/sounds/sounds.txt share/tolvo/textures/fonts/emulator.png \
         share/applications/org.tolvo.Tolvo.desktop share/applications/org.tolvo.TolvoConfig.desktop \
         share/metainfo/org.tolvo.Tolvo.metainfo.xml share/icons/hicolor/scalable/apps/org.tolvo.Tolvo.svg \
         share/icons/hicolor/48x48/apps/org.tolvo.Tolvo.png share/icons/hicolor/256x256/apps/org.tolvo.Tolvo.png \
         share/man/man6/tolvo.6.gz share/man/man6/tolvo-config.6.gz; do
  [ -f "$prefix/$f" ] || fail "missing $f"
done
[ "$(file -b --mime-type "$prefix/share/icons/hicolor/48x48/apps/org.tolvo.Tolvo.png")" = image/png ] || fail "icon is no PNG"
zcat "$prefix/share/man/man6/tolvo.6.gz" | grep -c '^\.SH NAME' >/dev/null || fail "tolvo.6 is no manual page"

# "--help" and "--version" answer without a window (the display named here
# does not exist), and the manual describes every switch the help lists.
for switch in --help -h --version; do
  env DISPLAY=:9999 SDL_VIDEODRIVER=x11 "$prefix/bin/tolvo" "$switch" >"$work/answer" 2>&1 ||
    fail "tolvo $switch: exit code $?"
  [ -s "$work/answer" ] || fail "tolvo $switch printed nothing"
done
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
[ "$(cat "$work/answer")" = "Tolvo $version" ] || fail "tolvo --version says $(cat "$work/answer"), not Tolvo $version"
"$prefix/bin/tolvo" --help | sed -n 's/^  \([^ ,]*\).*/\1/p' >"$work/switches"
[ "$(wc -l <"$work/switches")" -ge 8 ] || fail "tolvo --help lists $(cat "$work/switches")"
while read -r switch; do
  # An entry under OPTIONS starts its line with the switch in bold.
  zcat "$prefix/share/man/man6/tolvo.6.gz" |
    entry="\\fB$switch\\fR" awk 'index($0, ENVIRON["entry"]) == 1 { found = 1 } END { exit !found }' ||
    fail "tolvo(6) does not describe $switch"
done <"$work/switches"
for d in "$prefix"/share/applications/*.desktop; do
  exe=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$d")
  [ -x "$prefix/bin/$exe" ] || fail "$d starts $exe, which is not installed"
done
if command -v desktop-file-validate >/dev/null; then
  out=$(desktop-file-validate "$prefix"/share/applications/*.desktop 2>&1) || fail "desktop-file-validate: $out"
  [ -z "$out" ] || fail "desktop-file-validate: $out"
else
  echo "desktop-file-validate not installed: skipped"
fi
if command -v appstreamcli >/dev/null; then
  # Without --no-net the validator also fetches every address the file names:
  # it passes only while each of them exists.
  for net in --no-net ""; do
    out=$(timeout 120 appstreamcli validate $net "$prefix/share/metainfo/org.tolvo.Tolvo.metainfo.xml" 2>&1) ||
      fail "appstreamcli validate $net: $out"
  done
else
  echo "appstreamcli not installed: skipped"
fi

# 2. The installed game, its tree read-only: user files go to the XDG folders.
chmod -R a-w "$prefix"
tree_state() { (cd "$prefix" && find . -printf '%p %s %m %T@\n' | sort); }
before=$(tree_state)
home="$work/home"
mkdir -p "$home"
run_installed() {  # args: extra environment assignments
  (cd "$work" && env HOME="$home" "$@" "$prefix/bin/tolvo" -frames 30) || fail "installed game: exit code $?"
}
run_installed XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state"
cmp -s "$work/config/tolvo/tolvo.ini" "$prefix/share/tolvo/tolvo.ini" || fail "settings not copied from the shipped defaults"
[ -f "$work/data/tolvo/highscore.data" ] || fail "no high-score table in XDG_DATA_HOME"
log="$work/state/tolvo/log.txt"
[ -f "$log" ] || fail "no log in XDG_STATE_HOME"
grep -q "^ZOK Main: Data folder: *$prefix/share/tolvo/" "$log" || fail "log does not name the data folder"
grep -q "^ZOK Main: Settings folder: *$work/config/tolvo/" "$log" || fail "log does not name the settings folder"
grep -q 'ZOK Main: Shut down...' "$log" || fail "no clean shutdown"
# (Libraries such as the sound server's client may keep their own files there.)
[ -z "$(find "$home" -path '*tolvo*')" ] || fail "files written to HOME although the XDG variables are set"

# The user's own settings survive later starts.
chmod u+w "$work/config/tolvo/tolvo.ini"
sed -i 's/^MotionBlur=.*/MotionBlur=0/I' "$work/config/tolvo/tolvo.ini"
echo "; kept" >> "$work/config/tolvo/tolvo.ini"
saved=$(cat "$work/config/tolvo/tolvo.ini")
run_installed XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state"
[ "$(cat "$work/config/tolvo/tolvo.ini")" = "$saved" ] || fail "the user's settings were replaced"

# Without the XDG variables the defaults under HOME are used.
run_installed
[ -f "$home/.config/tolvo/tolvo.ini" ] || fail "no settings in ~/.config/tolvo"
[ -f "$home/.local/share/tolvo/highscore.data" ] || fail "no high scores in ~/.local/share/tolvo"
[ -f "$home/.local/state/tolvo/log.txt" ] || fail "no log in ~/.local/state/tolvo"

# Config opens the settings file of the same place: at its first start it
# makes the user's copy of the defaults, as the game would.
status=0
(cd "$work" && env HOME="$work/home2" timeout 10 "$prefix/bin/tolvo-config") || status=$?
[ "$status" = 124 ] || fail "Config ended by itself with $status"
cmp -s "$work/home2/.config/tolvo/tolvo.ini" "$prefix/share/tolvo/tolvo.ini" || fail "Config does not use ~/.config/tolvo/tolvo.ini"

[ "$(tree_state)" = "$before" ] || fail "the install tree changed: $(diff <(echo "$before") <(tree_state))"

# 3. Failures before the log exists: a message on stderr and a non-zero exit.
check_failure() {  # what, expected stderr text, command...
  local what="$1" text="$2"
  shift 2
  local status=0
  "$@" 2>"$work/stderr" >/dev/null || status=$?
  [ "$status" != 0 ] || fail "$what: exit code 0"
  grep -q "$text" "$work/stderr" || fail "$what: stderr says $(cat "$work/stderr")"
}
check_failure "no writable folder" "^Tolvo: Cannot write to the folder \"/proc/tolvo-nowhere/" \
  env HOME=/proc/tolvo-nowhere "$prefix/bin/tolvo" -frames 5
# No window: an X display that does not exist.
check_failure "no window" "^Tolvo: Cannot start the SDL video system" \
  env DISPLAY=:9999 SDL_VIDEODRIVER=x11 HOME="$home" "$prefix/bin/tolvo" -frames 5

# No GL pixel format: an 8-bit display offers no visual the game's window can use.
check_failure "no pixel format" "^Tolvo: Cannot create the game window" \
  xvfb-run -a -s "-screen 0 640x480x8" env HOME="$home" "$prefix/bin/tolvo" -frames 5

# 4. A writable self-contained program folder keeps everything beside the executable.
cp -r "$program_dir" "$work/portable"
rm -f "$work/portable/log.txt" "$work/portable/data/highscore.data"
cp "$prefix/share/tolvo/tolvo.ini" "$work/portable/tolvo.ini"
chmod u+w "$work/portable/tolvo.ini"
home3="$work/home3"
mkdir -p "$home3"
(cd "$work" && env HOME="$home3" XDG_CONFIG_HOME="$home3/c" "$work/portable/tolvo" -frames 30) || fail "portable game: exit code $?"
[ -f "$work/portable/log.txt" ] || fail "portable: no log beside the executable"
[ -f "$work/portable/data/highscore.data" ] || fail "portable: no high scores in data/"
tr -d '\r' <"$work/portable/log.txt" | grep -c "^ZOK Main: Settings folder: *$work/portable/\$" >/dev/null || fail "portable: settings folder"
[ -z "$(find "$home3" -path '*tolvo*')" ] || fail "portable: files written to the user's folders"
echo "install test passed"
