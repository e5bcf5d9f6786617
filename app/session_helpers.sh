# What the desktop session tests share, sourced by each with its own name:
#   kovi=...; grab=...; out=...; source session_helpers.sh NAME
# A work folder, the cleanup at exit, a virtual X server of its own (no window manager) with the
# program's environment in it, screenshots numbered in OUT, and the program's windows found by
# their title and driven with real keys and the mouse.
#
# The program answers at its own pace (a busy machine makes it slow), so no step counts on a time:
# each waits for what it needs (a window shown or gone, drawn, the screen settled after a key, a
# file written, a row in the database), up to `limit` seconds. A failure says what the session
# was doing (`doing`) and why, keeps the screen of that moment in OUT/failure.png and shows the
# program's output; so does any command of the test that fails unexpectedly.
session=$1
rm -rf "$out"
mkdir -p "$out"
work=$(mktemp -d "/tmp/kovi-$1.XXXXXX")
limit=${KOVI_SESSION_WAIT:-90}
doing="starting"
xvfb_pid=
kovi_pid=
cleanup() {
  local status=$?
  # An end that no failure told (the shell's own error, say) is told all the same.
  if [ "$status" -ne 0 ] && [ ! -e "$work/failed" ]; then
    echo "$session: ended with status $status while $doing" >&2
    "$grab" "$out/failure.png" 2>/dev/null || true
  fi
  [ -n "$kovi_pid" ] && kill "$kovi_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# Told once: a failure inside $(...) is told there, and the shell that waited for it only ends.
fail() {
  if [ ! -e "$work/failed" ]; then
    : >"$work/failed"
    echo "$session: failed while $doing: $*" >&2
    if "$grab" "$out/failure.png" 2>/dev/null; then
      echo "$session: the screen at the failure: $out/failure.png" >&2
    fi
    [ -f "$work/kovi.log" ] && sed 's/^/kovi: /' "$work/kovi.log" >&2
  fi
  exit 1
}
set -E
trap 'fail "line $LINENO: \"$BASH_COMMAND\" ended with status $?"' ERR
trap 'fail "ended by a signal"' TERM INT HUP
# The step the session is at, named in a failure.
step() { doing=$1; }
# Runs a command until it succeeds, every tenth of a second, at most `limit` seconds; 1 when it
# never did.
within() {
  local until=$((SECONDS + limit))
  until "$@"; do
    [ "$SECONDS" -lt "$until" ] || return 1
    sleep 0.1
  done
}
# The same, failing with what was awaited.
await() {
  local what=$1
  shift
  within "$@" || fail "$what (waited ${limit}s)"
}

# A display of its own, as small as a clerk's laptop screen: Xvfb picks a free number and writes it
# to fd 3.
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
within test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n 1 "$work/display")"
export QT_QPA_PLATFORM=xcb
export XDG_DATA_HOME="$work/home" XDG_CONFIG_HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$work/home" "$work/run"
chmod 700 "$work/run"
unset KOVI_ADMIN_USER KOVI_ADMIN_PASSWORD
db="$work/kovi.db"
shots=0

# A screenshot for a person to look at, once what the last key or click changed is drawn (the
# screen stays the same from one grab to the next).
shot() {
  shots=$((shots + 1))
  "$grab" --steady "$out/$(printf %02d $shots)-$1.png" 2>/dev/null || fail "the screen never settled for screenshot $1"
}
# The program's visible windows whose title matches (a window without a title of its own is
# named after the program), one id a line.
matching() {
  local id ids name
  ids=$(xdotool search --onlyvisible --class '^kovi$' 2>/dev/null) || return 0
  for id in $ids; do
    name=$(xdotool getwindowname "$id" 2>/dev/null) || continue
    if [[ $name =~ $1 ]]; then echo "$id"; fi
  done
  return 0
}
# The first visible window whose title matches and that is not `except`; 1 when there is none.
first_matching() {
  local id
  for id in $(matching "$1"); do
    if [ "$id" != "${2:-}" ]; then
      echo "$id"
      return 0
    fi
  done
  return 1
}
no_window() { [ -z "$(matching "$1")" ]; }
# The visible window whose title matches (other than `except`), waiting for it; prints its id.
window() {
  local id=
  within_id() { id=$(first_matching "$@"); }
  within within_id "$1" "${2:-}" || fail "no window '$1' showed (waited ${limit}s)"
  echo "$id"
}
# Waits until no visible window matches.
gone() { await "window '$1' did not close" no_window "$1"; }
# Where a window is: sets gx, gy, gw and gh; 1 when it has no place (it closed).
place() {
  local out X Y WIDTH HEIGHT WINDOW SCREEN
  out=$(xdotool getwindowgeometry --shell "$1" 2>/dev/null) || return 1
  eval "$out"
  gx=$X gy=$Y gw=$WIDTH gh=$HEIGHT
}
geometry() { place "$1" || fail "window $1 is not on the screen"; }
# A window is painted: not a flat rectangle.
is_drawn() { place "$1" && "$grab" --drawn "$gx" "$gy" "$gw" "$gh" 2>/dev/null; }
drawn() { await "window $1 is not drawn" is_drawn "$1"; }
# The window has settled: what it shows stays the same between two grabs.
settled() {
  geometry "$1"
  "$grab" --steady "$work/settled.png" "$gx" "$gy" "$gw" "$gh" 2>/dev/null || fail "window $1 never settled"
}
# A region of a window (X Y WIDTH HEIGHT from its top left), once settled, kept in a file, and a wait
# until that region shows something else and has settled again.
keep_part() {
  geometry "$1"
  "$grab" --steady "$2" $((gx + $3)) $((gy + $4)) "$5" "$6" 2>/dev/null || fail "window $1 never settled"
}
part_changed() {
  local was=$2
  differs() {
    geometry "$1"
    "$grab" --steady "$work/now.png" $((gx + $2)) $((gy + $3)) "$4" "$5" 2>/dev/null && ! cmp -s "$work/now.png" "$was"
  }
  await "window $1 did not change at $3,$4 (${5}x$6)" differs "$1" "$3" "$4" "$5" "$6"
}
focus() { timeout "$limit" xdotool windowfocus --sync "$1" || fail "window $1 takes no focus"; }
# A left click at a point of a window (pixels from its top left corner).
click() { xdotool mousemove --window "$1" "$2" "$3" click 1 || fail "no click at $2,$3 of window $1"; }
keys() { xdotool key --delay 40 "$@" || fail "the keys $* were not sent"; }
typing() { xdotool type --delay 25 "$1" || fail "'$1' was not typed"; }
# Waits until the program has ended; its status goes to $status. `watch` names a window that must
# not show meanwhile.
ended() {
  local watch=${1:-}
  has_ended() {
    if [ -n "$watch" ] && [ -n "$(matching "$watch")" ]; then fail "window '$watch' showed"; fi
    ! kill -0 "$kovi_pid" 2>/dev/null
  }
  await "the program did not end" has_ended
  status=0
  wait "$kovi_pid" || status=$?
  kovi_pid=
}
# Closes the window $1 with Escape and waits until no window titled $2 is left.
escape_from() { focus "$1"; keys Escape; gone "$2"; }
# Closes the tree (the window in $tree) and waits for the program to end with status 0.
close_the_tree() {
  step "closing the tree"
  focus "$tree"
  keys Escape
  ended
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
}
# Watches for a while (tenths of a second: a period the program's own rules name) that no window
# matching shows.
never_shows() {
  for _ in $(seq "$2"); do
    no_window "$1" || fail "window '$1' showed"
    sleep 0.1
  done
}
# A statement on the session's database, waiting while the program writes.
sql() { sqlite3 -cmd '.timeout 30000' "$db" "$1"; }
