#!/usr/bin/env bash
# The Debian package as a user meets it, on this machine (as root, as CI runs it):
# scripts/package.sh builds it; lintian, desktop-file-validate and appstreamcli check it;
# apt installs it; two ordinary users run the installed command at the same time on one X
# server, each with their own data, lock and socket; "--toggle" reaches only its own user's
# launcher and "检查更新" points to the package manager; apt purges it and no file of it is
# left, while the users' data stay. Then scripts/install-user.sh installs and removes a
# user's own copy. Skips (77) where it cannot run: not root, no apt, or the package is
# installed on this machine already (it is not this test's to remove).
# Usage: package_test.sh <source folder> <build folder>
set -euo pipefail
source_dir=$1
build=$2
if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null; then
  echo "skipped: installing a package needs root and apt"
  exit 77
fi
# PACKAGE_NAME (also the command), PACKAGE_VERSION, APP_ID
. "$build/package.env"
if dpkg-query -W -f='${Status}' "$PACKAGE_NAME" 2>/dev/null | grep -q 'ok installed'; then
  echo "skipped: $PACKAGE_NAME is installed on this machine"
  exit 77
fi
users=(olvadi-test-a olvadi-test-b)
for user in "${users[@]}"; do
  if id "$user" >/dev/null 2>&1; then
    echo "skipped: the test user $user exists already"
    exit 77
  fi
done

export DEBIAN_FRONTEND=noninteractive
work=$(mktemp -d)
chmod 755 "$work"
pids=()
installed=
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [ -n "$installed" ] && apt-get -o DPkg::Lock::Timeout=300 purge -y -qq "$PACKAGE_NAME" >/dev/null 2>&1
  for user in "${users[@]}"; do userdel -r "$user" >/dev/null 2>&1 || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Milliseconds since $1 (a time from now_ms), as seconds.
now_ms() { echo $(($(date +%s%N) / 1000000)); }
seconds_since() { printf '%d.%03d' $((($(now_ms) - $1) / 1000)) $((($(now_ms) - $1) % 1000)); }
started=$(now_ms)
step() { printf '[%8s s] %s\n' "$(seconds_since "$started")" "$*"; }
fail() { echo "FAILED: $*" >&2; exit 1; }
# waits up to $1 seconds for the command after it to succeed
wait_for() {
  local seconds=$1
  shift
  for _ in $(seq $((seconds * 20))); do "$@" && return 0; sleep 0.05; done
  return 1
}

step "building the package"
deb=$(BUILD_DIR=$build "$source_dir/scripts/package.sh" "$work")
installed_size=$(dpkg-deb -f "$deb" Installed-Size)
step "built $(basename "$deb"): $(($(stat -c %s "$deb") / 1024)) KiB, installed $installed_size KiB"

lintian --fail-on error,warning --info "$deb" || fail "lintian"
dpkg-deb -x "$deb" "$work/contents"
desktop-file-validate "$work/contents/usr/share/applications/$APP_ID.desktop" ||
  fail "desktop-file-validate"
appstream=$(appstreamcli validate --no-net "$work/contents/usr/share/metainfo/$APP_ID.metainfo.xml") ||
  fail "appstreamcli: $appstream"
! grep -E '^[EWI]:' <<<"$appstream" || fail "appstreamcli has remarks"
step "lintian, desktop-file-validate and appstreamcli found nothing"

apt-get -o DPkg::Lock::Timeout=300 install -y -qq "$deb" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log"; fail "apt could not install the package"; }
installed=1
[ "$(command -v "$PACKAGE_NAME")" = "/usr/bin/$PACKAGE_NAME" ] || fail "no command on PATH"
step "installed with apt"

exec 3<>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -ac >/dev/null 2>&1 &
pids+=($!)
wait_for 10 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"

for user in "${users[@]}"; do
  useradd --create-home --shell /bin/sh "$user"
  install -d -m 700 -o "$user" -g "$user" "$work/runtime-$user"
done
# Sets as_user to the start of a command line that runs the rest as user, in an environment
# of that user's own (as a login gives), with message boxes answered and logged, and no
# server but loopback to ask. Each program in it runs the next in its own process, so a
# background job's $! is the launcher's process id.
run_as() {
  local user=$1
  as_user=(setpriv --reuid="$user" --regid="$user" --init-groups
    env -i HOME="/home/$user" USER="$user" LOGNAME="$user" PATH=/usr/local/bin:/usr/bin:/bin
    DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$work/runtime-$user" QT_QPA_PLATFORM=xcb
    LAUNCHER_MESSAGEBOX_ANSWERS=1,1,1 LAUNCHER_MESSAGEBOX_LOG="/home/$user/boxes.log"
    LAUNCHER_PANEL_SERVER=http://127.0.0.1:9 LAUNCHER_UPDATE_SERVER=http://127.0.0.1:9)
}
visible_window_of() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n1; }
shown() { [ -n "$(visible_window_of "$1")" ]; }
hidden() { ! shown "$1"; }
catches_sigterm() {
  local mask
  mask=$(awk '/^SigCgt:/ {print $2}' "/proc/$1/status" 2>/dev/null) || return 1
  [ -n "$mask" ] && (( (0x$mask >> 14) & 1 ))
}

declare -A launcher window
for user in "${users[@]}"; do
  start=$(now_ms)
  run_as "$user"
  "${as_user[@]}" "$PACKAGE_NAME" &
  launcher[$user]=$!
  pids+=($!)
  window[$user]=$(timeout 30 xdotool search --sync --onlyvisible --pid "${launcher[$user]}" |
    head -n1) || fail "no window of $user's launcher"
  step "$user's launcher shows its window after $(seconds_since "$start") s"
  folder=/home/$user/.local/share/$APP_ID
  [ "$(stat -c '%a %U' "$folder")" = "700 $user" ] || fail "$folder: $(stat -c '%a %U' "$folder")"
  [ "$(stat -c %U "$folder/data/set.data")" = "$user" ] || fail "no settings file in $folder"
done
for user in "${users[@]}"; do
  kill -0 "${launcher[$user]}" || fail "$user's launcher has ended"
  shown "${launcher[$user]}" || fail "$user's window is not shown"
done
[ ! -e "/usr/lib/$APP_ID/data" ] || fail "data beside the installed program"
step "two users run their own launchers at once, each with data in their own folder (0700)"

a=${users[0]} b=${users[1]}
run_as "$a"
"${as_user[@]}" "$PACKAGE_NAME" --toggle || fail "--toggle failed"
wait_for 5 hidden "${launcher[$a]}" || fail "--toggle did not hide $a's window"
shown "${launcher[$b]}" || fail "--toggle of $a hid $b's window"
"${as_user[@]}" "$PACKAGE_NAME" --toggle || fail "--toggle failed"
wait_for 5 shown "${launcher[$a]}" || fail "--toggle did not show $a's window again"
step "--toggle reaches only its own user's launcher"

# "检查更新" is the last entry of the program group: clicks from below the entries upward
# reach it first, whatever the font's row height. (Each comes before an entry's tip shows.)
# The two windows lie on the same place: the first user's goes on top.
boxes=/home/$a/boxes.log
window[$a]=$(visible_window_of "${launcher[$a]}")
xdotool windowraise "${window[$a]}"
for y in $(seq 170 -6 50); do
  xdotool mousemove --window "${window[$a]}" 30 "$y" click 1
  sleep 0.3
  [ -s "$boxes" ] && break
done
[ "$(cat "$boxes" 2>/dev/null)" = "提示：|64|本程序由系统的软件包管理器安装，也由它更新（例如 sudo apt update && sudo apt upgrade），无需在这里检查更新。" ] ||
  fail "检查更新 showed: $(cat "$boxes" 2>/dev/null)"
! pgrep -u "$a" -x update >/dev/null || fail "an updater was started"
step "检查更新 points to the package manager"

for user in "${users[@]}"; do
  kill -TERM "${launcher[$user]}"
  wait "${launcher[$user]}" || fail "$user's launcher ended with $?"
done
step "both launchers ended through their save"

mapfile -t files < <(dpkg -L "$PACKAGE_NAME")
apt-get -o DPkg::Lock::Timeout=300 purge -y -qq "$PACKAGE_NAME" >/dev/null
installed=
! dpkg-query -W -f='${Status}' "$PACKAGE_NAME" 2>/dev/null | grep -q installed ||
  fail "dpkg still knows the package"
for path in "${files[@]}"; do
  if [ -L "$path" ] || { [ -e "$path" ] && [ ! -d "$path" ]; }; then fail "left after purge: $path"; fi
done
for folder in "/usr/lib/$APP_ID" "/usr/share/doc/$PACKAGE_NAME"; do
  [ ! -e "$folder" ] || fail "left after purge: $folder"
done
for user in "${users[@]}"; do
  [ -f "/home/$user/.local/share/$APP_ID/data/set.data" ] || fail "purge took $user's data"
done
step "purged: no file of the package is left, the users' data stay"

# A user's own install: a portable copy under ~/.local that keeps its data beside it, and
# an uninstall that leaves the home folder as it was, but for those data.
home=$work/home
mkdir -p "$home/.local/share"
chmod 700 "$home/.local/share"
before=$(cd "$home" && find . | sort)
HOME=$home BUILD_DIR=$build "$source_dir/scripts/install-user.sh" >/dev/null
desktop-file-validate "$home/.local/share/applications/$APP_ID.desktop" ||
  fail "the user's desktop entry"
[ "$(stat -c %a "$home/.local/share")" = 700 ] || fail "the install opened ~/.local/share"
mkdir -m 700 "$work/runtime-user"
HOME=$home XDG_RUNTIME_DIR=$work/runtime-user QT_QPA_PLATFORM=offscreen \
  LAUNCHER_PANEL_SERVER=http://127.0.0.1:9 "$home/.local/bin/$PACKAGE_NAME" &
pids+=($!)
# Its settings file is written while the window is made; SIGTERM ends it through its save
# once its handler is set up, the last step before the window shows.
wait_for 30 catches_sigterm "${pids[-1]}" || fail "the user's launcher did not start"
[ -f "$home/.local/lib/$APP_ID/data/set.data" ] || fail "the user's install keeps no data beside it"
kill -TERM "${pids[-1]}"
wait "${pids[-1]}" || fail "the user's launcher ended with $?"
HOME=$home BUILD_DIR=$build "$source_dir/scripts/install-user.sh" --uninstall >/dev/null
after=$(cd "$home" && find . | sort)
[ -z "$(comm -23 <(echo "$before") <(echo "$after"))" ] || fail "the uninstall removed more"
left=$(comm -13 <(echo "$before") <(echo "$after") |
  grep -v -E "^\./\.local/lib(/$APP_ID(/data(/.*)?)?)?$" || true)
[ -z "$left" ] || fail "the uninstall left: $left"
step "a user's own install keeps its data beside it; its uninstall removes nothing else"
