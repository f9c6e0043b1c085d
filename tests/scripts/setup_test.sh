#!/usr/bin/env bash
# Runs scripts/setup.sh as a user without root, with apt-get and sudo replaced
# by stand-ins that record how they are called. Checks that a user without
# sudo, or whom sudo refuses, gets the apt-get command to run as root at once
# and nothing runs; that a set already installed needs nothing and says
# nothing; and that through sudo the set-up prints one line per phase, passes
# the frontend setting on sudo's command line (sudo resets the environment),
# keeps apt's output in its log and shows the log's end when apt fails.
#   setup_test.sh SETUP_SCRIPT
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: running the set-up as another user needs root"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
cp "$1" "$work/setup.sh"
mkdir -m 1777 "$work/tmp"
install -m 666 /dev/null "$work/calls"

fail() { echo "FAIL: $*"; echo "--- output:"; cat "$work/out"; echo "--- calls:"; cat "$work/calls"; exit 1; }

# Every command of the system except sudo and apt-get.
mkdir "$work/bin"
ln -s /usr/bin/* "$work/bin/"
rm -f "$work/bin/sudo" "$work/bin/apt-get"

mkdir "$work/apt" "$work/sudo"
cat > "$work/apt/apt-get" <<STANDIN
#!/bin/sh
echo "apt-get \${DEBIAN_FRONTEND:-no-frontend} \$*" >> "$work/calls"
packages=\$(printf '%s\n' "\$@" | grep -v -e '^-' -e '^install\$')
case "\$*" in
  update) echo "Hit:1 http://stand-in bookworm InRelease" ;;
  *" -s "*) for p in \$packages; do echo "Inst \$p (1.0 stand-in [amd64])"; done ;;
  *--print-uris*) for p in \$packages; do echo "'http://stand-in/\$p.deb' \${p}_1.0_amd64.deb 1500000 SHA256:00"; done ;;
  *)
    echo "Fetched 3000 kB in 0s (9000 kB/s)"
    for p in \$packages; do echo "Preparing to unpack .../\$p.deb ..."; echo "Setting up \$p (1.0) ..."; done
    if [ -e "$work/fail" ]; then echo "E: stand-in failure"; exit 100; fi ;;
esac
STANDIN
cat > "$work/sudo/sudo" <<STANDIN
#!/bin/sh
echo "sudo \$*" >> "$work/calls"
if [ "\$1" = -v ]; then
  [ ! -e "$work/refuse" ]
  exit
fi
exec env -i PATH="\$PATH" "\$@"
STANDIN
chmod 755 "$work/apt/apt-get" "$work/sudo/sudo"

# run_setup PATH PACKAGES [SET]: the set-up as nobody (PACKAGES empty: the
# set's own list); its output in $work/out, its exit code in $rc.
run_setup() {
  local path="$1" packages="$2"
  shift 2
  : > "$work/calls"
  rc=0
  timeout 60 setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env -i PATH="$path" TMPDIR="$work/tmp" TOLVO_SETUP_PACKAGES="$packages" \
    bash "$work/setup.sh" "$@" < /dev/null > "$work/out" 2>&1 || rc=$?
}

no_sudo="$work/bin:$work/apt"
with_sudo="$work/bin:$work/apt:$work/sudo"
absent="tolvo-absent-one tolvo-absent-two"

# Nothing missing: no output, no apt, no root. The real sets are installed on
# any machine that ran scripts/test.sh, so each of their names must be one
# that dpkg reports as installed.
for args in "|play" "|test" "dpkg bash|play"; do
  run_setup "$no_sudo" "${args%%|*}" "${args#*|}"
  [ "$rc" -eq 0 ] || fail "nothing missing ($args): exit $rc"
  [ ! -s "$work/out" ] || fail "nothing missing ($args): the set-up printed something"
  [ ! -s "$work/calls" ] || fail "nothing missing ($args): apt-get or sudo ran"
done

# Missing packages, no sudo or a sudo that refuses: stops at once with the
# command for root.
for case in no-sudo refusing-sudo; do
  path="$no_sudo"
  if [ "$case" = refusing-sudo ]; then
    path="$with_sudo"
    touch "$work/refuse"
  fi
  run_setup "$path" "dpkg $absent" play
  rm -f "$work/refuse"
  [ "$rc" -ne 0 ] || fail "$case: exit 0"
  grep -qx "  apt-get update && apt-get install --no-install-recommends $absent" "$work/out" \
    || fail "$case: no apt-get command naming exactly the missing packages"
  grep -q "2 packages of the play set are missing" "$work/out" || fail "$case: no count of the missing packages"
  ! grep -q "^apt-get" "$work/calls" || fail "$case: apt-get ran"
done

# Missing packages, through sudo.
run_setup "$with_sudo" "dpkg $absent" play
[ "$rc" -eq 0 ] || fail "sudo: exit $rc"
log=$(sed -n "s/.*apt's output goes to //p" "$work/out")
[ -f "$log" ] || fail "sudo: no log file named"
diff <(sed "s|$log|LOG|" "$work/out") - <<'EXPECTED' || fail "sudo: other lines than the phases"
Tolvo set-up: 2 packages of the play set are missing; apt's output goes to LOG
Tolvo set-up: updating the package lists…
Tolvo set-up: installing 2 packages (3.0 MB to download)…
Tolvo set-up: unpacking and setting up…
Tolvo set-up: done
EXPECTED
grep -qx "sudo DEBIAN_FRONTEND=noninteractive apt-get update" "$work/calls" || fail "sudo: update not through sudo with the frontend"
grep -qx "apt-get noninteractive install -y --no-install-recommends $absent" "$work/calls" \
  || fail "sudo: apt-get install did not get the frontend setting through sudo"
grep -qx "Setting up tolvo-absent-two (1.0) ..." "$log" || fail "sudo: dpkg's lines are not in the log"

# apt fails: its exit code and the end of the log.
touch "$work/fail"
run_setup "$with_sudo" "$absent" test
[ "$rc" -eq 100 ] || fail "apt fails: exit $rc, not apt's 100"
grep -q "apt-get failed (exit 100)" "$work/out" || fail "apt fails: not reported"
grep -qx "E: stand-in failure" "$work/out" || fail "apt fails: the end of the log is not shown"
! grep -q "set-up: done" "$work/out" || fail "apt fails: reported done"
echo "setup.sh: all cases passed"
