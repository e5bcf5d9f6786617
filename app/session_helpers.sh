# What the desktop session tests share, sourced by each with its own name:
#   kovi=...; grab=...; out=...; source session_helpers.sh NAME
# A work folder, the cleanup at exit, a virtual X server of its own (no window manager) with the
# program's environment in it, screenshots numbered in OUT, and the program's windows found by
# their title and driven with real keys and the mouse.
session=$1
rm -rf "$out"
mkdir -p "$out"
work=$(mktemp -d "/tmp/kovi-$1.XXXXXX")
xvfb_pid=
kovi_pid=
cleanup() {
  [ -n "$kovi_pid" ] && kill "$kovi_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "$session: $*" >&2
  "$grab" "$out/failure.png" 2>/dev/null || true
  [ -f "$work/kovi.log" ] && sed 's/^/kovi: /' "$work/kovi.log" >&2
  exit 1
}

# A display of its own, as small as a clerk's laptop screen: Xvfb picks a free number and writes it
# to fd 3.
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n 1 "$work/display")"
export QT_QPA_PLATFORM=xcb
export XDG_DATA_HOME="$work/home" XDG_CONFIG_HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$work/home" "$work/run"
chmod 700 "$work/run"
unset KOVI_ADMIN_USER KOVI_ADMIN_PASSWORD
db="$work/kovi.db"
step=0

shot() {
  step=$((step + 1))
  "$grab" "$out/$(printf %02d $step)-$1.png" 2>/dev/null || fail "no screenshot $1"
}
# The program's visible windows whose title matches (a window without a title of its own is
# named after the program).
matching() {
  local id
  for id in $(xdotool search --onlyvisible --class '^kovi$' 2>/dev/null); do
    xdotool getwindowname "$id" 2>/dev/null | grep -Eq -- "$1" && echo "$id"
  done
  return 0
}
# The visible window whose title matches, waiting for it; prints its id.
window() {
  local id
  for _ in $(seq 300); do
    id=$(matching "$1" | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  fail "no window '$1'"
}
# Waits until no visible window matches.
gone() {
  for _ in $(seq 300); do
    [ -z "$(matching "$1")" ] && return 0
    sleep 0.1
  done
  fail "window '$1' did not close"
}
focus() { timeout 10 xdotool windowfocus --sync "$1" || fail "window $1 takes no focus"; }
# A left click at a point of a window (pixels from its top left corner).
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
keys() { xdotool key --delay 40 "$@"; }
typing() { xdotool type --delay 25 "$1"; }
