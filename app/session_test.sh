#!/usr/bin/env bash
# The program as a person meets it: the real kovi on a virtual X server of its own (no window
# manager), driven from outside with real keys, on a new database.
#   1. the first administrator is made in its window; the login opens, the user logs in;
#   2. the tree menu stays up; "Clase de Novedades" opens the class browse;
#   3. Down is pressed past the first screen and the row reached is deleted; Ctrl+End goes to the
#      last row, which is deleted too; the database then lacks exactly those two classes;
#      every window a procedure opens is drawn at once and stands over the window it came from,
#      and when it closes, the window it came from has the keyboard again;
#   4. the browse is closed; two windows save: the novelty browse approves after another window
#      saved meanwhile; the vacation query lists the periods back from vacation, and the memo
#      shows its letters in the preview and prints them to a PDF that reads back as expected; the
#      tree is closed and the program ends with status 0;
#   5. started again, three wrong passwords end the program, with status 0 and no tree.
# Windows keep the size and column widths the user gave them: a size kept on a bigger screen is
# cut to this one (and stays kept for that screen); the class browse, made larger and a column
# widened, comes back so when it opens again; the settings file keeps its other lines.
# Screenshots of every step are left in OUT for a person to look at.
#
#   session_test.sh KOVI SCREEN_GRAB OUT
set -euo pipefail
kovi=$1
grab=$2
out=$3
# shellcheck source=app/session_helpers.sh
source "$(dirname "$0")/session_helpers.sh" session_test
# The window has the keyboard by itself (nobody gave it the focus from outside).
has_keyboard() {
  for _ in $(seq 50); do
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
    sleep 0.1
  done
  fail "window $1 does not have the keyboard; $(xdotool getwindowfocus getwindowname 2>/dev/null) has it"
}
# Where a window is: X Y WIDTH HEIGHT.
geometry() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$X $Y $WIDTH $HEIGHT"
}
# A window is painted: waits a moment for it, not for a move.
drawn() {
  local x y wd ht
  read -r x y wd ht <<<"$(geometry "$1")"
  for _ in $(seq 20); do "$grab" --drawn "$x" "$y" "$wd" "$ht" && return 0; sleep 0.1; done
  fail "window $1 at $x,$y (${wd}x$ht) is not drawn"
}
# A window that has just opened is painted at once (not a flat rectangle waiting for a move) and
# stands over the window it was opened from ($2), its middle inside that one.
opened_over() {
  local x y wd ht cx cy ox oy ow oh
  drawn "$1"
  read -r x y wd ht <<<"$(geometry "$1")"
  read -r ox oy ow oh <<<"$(geometry "$2")"
  cx=$((x + wd / 2))
  cy=$((y + ht / 2))
  [ "$cx" -ge "$ox" ] && [ "$cx" -le $((ox + ow)) ] && [ "$cy" -ge "$oy" ] && [ "$cy" -le $((oy + oh)) ] ||
    fail "window $1 at $x,$y (${wd}x$ht) is not over its caller at $ox,$oy (${ow}x$oh)"
}
start() {
  "$kovi" --db "$db" >"$work/kovi.log" 2>&1 &
  kovi_pid=$!
}
# Waits for the program to end; its status goes to $status. `watch` names a window that must not
# show meanwhile.
ended() {
  local watch=${1:-}
  for _ in $(seq 300); do
    if [ -n "$watch" ] && [ -n "$(matching "$watch")" ]; then
      fail "window '$watch' showed"
    fi
    if ! kill -0 "$kovi_pid" 2>/dev/null; then
      status=0
      wait "$kovi_pid" || status=$?
      kovi_pid=
      return 0
    fi
    sleep 0.1
  done
  fail "the program did not end"
}
classes() { sqlite3 "$db" "SELECT TIPO || '/' || CLASE FROM CLX ORDER BY TIPO, CLASE"; }
# Deletes the highlighted row of the class browse through its form.
delete_row() {
  focus "$1"
  keys Delete
  local form
  form=$(window '^Registro de Clases de Novedades de Nómina$')
  opened_over "$form" "$1"
  focus "$form"
  shot "$2-form"
  click "$form" 194 156  # Aceptar
  local ask
  ask=$(window '^Confirmar$')
  focus "$ask"
  keys alt+s
  gone '^Registro de Clases de Novedades de Nómina$'
  has_keyboard "$1"  # the user types on in the browse, without a click
}

# The settings file as an installation leaves it, with the size a browse was given on a bigger
# screen.
ini="$work/home/KOVI.INI"
printf '; hecho a mano\n[Kovi]\nPaso=S\n\n[Ventanas]\nRENU_3ABRWNAXEST.admin=3000x2000\n' >"$ini"

# ---- 1. first administrator, login -------------------------------------------------------------
start
w=$(window '^Primer Administrador$')
shot first-administrator
focus "$w"
typing admin; keys Tab
typing Administrador; keys Tab
typing clave-de-prueba; keys Tab
typing clave-de-prueba
shot first-administrator-filled
keys Return
w=$(window '^Ingreso al Sistema de Autorizaciones$')
gone '^Primer Administrador$'
drawn "$w"
focus "$w"
typing admin; keys Tab
typing clave-de-prueba
shot login
keys Return

# ---- 2. the tree stays; the class browse opens ------------------------------------------------------
tree=$(window '^kovi$')
gone '^Ingreso al Sistema de Autorizaciones$'
sleep 1
kill -0 "$kovi_pid" 2>/dev/null || fail "the program ended after the login"
shot tree

# ---- 2b. the salary and structure browse and its form ----------------------------------------------
focus "$tree"
keys alt+e
typing 'Cambio Salario'
keys Return
salaries=$(window '^Autorización de Salario y Estructura Administrativa$')
opened_over "$salaries" "$tree"
shot structure-browse
# The size kept from the bigger screen: as large as this screen allows, and whole on it.
read -r x y wd ht <<<"$(geometry "$salaries")"
[ "$wd" -ge 1300 ] && [ "$ht" -ge 700 ] && [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + wd)) -le 1366 ] &&
  [ $((y + ht)) -le 768 ] || fail "the structure browse kept from a bigger screen is at $x,$y (${wd}x$ht)"
focus "$salaries"
keys Insert
form=$(window '^Registro de Novedades de Nomina$')
opened_over "$form" "$salaries"
focus "$form"
sleep 0.3
typing 1001; keys Tab
sleep 0.5
shot structure-form
keys Escape
gone '^Registro de Novedades de Nomina$'
focus "$salaries"
keys Escape
gone '^Autorización de Salario y Estructura Administrativa$'

focus "$tree"
keys alt+e
typing 'Clase de'
shot tree-leaf
keys Return
browse=$(window '^Clases de Novedades de Nómina$')
opened_over "$browse" "$tree"
shot class-browse
before=$(classes)
[ "$(echo "$before" | wc -l)" -gt 25 ] || fail "the demo has too few classes: $before"

# ---- 3. past the first screen, row by row; then the last row ------------------------------------
focus "$browse"
click "$browse" 200 53  # the first row
for _ in $(seq 25); do keys Down; done
sleep 0.5
shot class-browse-row-26
delete_row "$browse" row-26
focus "$browse"
keys ctrl+End
sleep 0.5
shot class-browse-last
delete_row "$browse" last
after=$(classes)
expected=$(echo "$before" | sed -e '26d' -e '$d')
[ "$after" = "$expected" ] || fail "deleted rows are not row 26 and the last: $(diff <(echo "$expected") <(echo "$after"))"
focus "$browse"
shot class-browse-after

# ---- 4. closing ends the program ----------------------------------------------------------------
keys Escape
gone '^Clases de Novedades de Nómina$'

# ---- 4b. two windows save, each when the clerk wants ---------------------------------------------
# The novelty browse opens the registration form and closes it; the class browse, on a thread of
# its own, saves a class; the novelty browse then approves a pending loan from
# "Autorizaciones", and the approval is stored with no message in its way.
focus "$tree"
keys alt+e
typing 'Novedades de N'
keys Return
novelties=$(window '^Novedades de Nomina$')
opened_over "$novelties" "$tree"
focus "$novelties"
keys Insert
form=$(window '^Registro de Novedades de Nomina$')
opened_over "$form" "$novelties"
focus "$form"
keys Escape
gone '^Registro de Novedades de Nomina$'
focus "$tree"
keys alt+e
typing 'Clase de'
keys Return
classes_browse=$(window '^Clases de Novedades de Nómina$')
focus "$classes_browse"
keys Insert
form=$(window '^Registro de Clases de Novedades de Nómina$')
focus "$form"
sleep 0.3
keys shift+Tab; typing V; keys Tab; typing ANTI; keys Tab; typing 'Anticipo vacaciones'
click "$form" 194 156  # Aceptar
gone '^Registro de Clases de Novedades de Nómina$'
[ "$(sqlite3 "$db" "SELECT COUNT(*) FROM CLX WHERE TIPO = 'V' AND CLASE = 'ANTI'")" = 1 ] || fail "the class was not saved"
focus "$classes_browse"
keys Escape
gone '^Clases de Novedades de Nómina$'
focus "$novelties"
sleep 0.3
[ "$(sqlite3 "$db" "SELECT COUNT(*) FROM NAX WHERE EMPLEADO = '1003' AND CLASE = 'LIB' AND ESTADO_APROB = ''")" = 1 ] ||
  fail "the demo has no pending loan of 1003"
# 1003's pending loan: the locator brings 1003's first row to the top of the list, and the loan
# stands as many rows below it as 1003 has novelties before it in the browse's order (type,
# class, first day, number; the salary and structure changes are not listed), 14 pixels a row
# below the first at 53.
click "$novelties" 154 271  # "Empleado :" of the locator
typing 1003; keys Tab
sleep 0.5
loan_row=$(sqlite3 "$db" "SELECT COUNT(*) + 1 FROM NAX WHERE EMPLEADO = '1003' AND TIPO NOT IN ('C', 'S', 'N') AND
  (TIPO, CLASE, F1, NUMERO) < (SELECT TIPO, CLASE, F1, NUMERO FROM NAX WHERE EMPLEADO = '1003' AND CLASE = 'LIB')")
[ "$loan_row" -le 11 ] || fail "1003's pending loan is its row $loan_row, below the browse's first screen"
click "$novelties" 381 $((53 + (loan_row - 1) * 14))
sleep 0.3
click "$novelties" 936 317  # Autorizaciones
menu=$(window '^Autorización de Novedades$')
drawn "$menu"
click "$menu" 51 20  # Aprobación
approval=$(window '^Aprobación de Novedades$')
drawn "$approval"
focus "$approval"
typing 20.04.2026; keys Tab
sleep 0.3
shot two-windows-approval
click "$approval" 358 108  # Aprobar
gone '^Aprobación de Novedades$'
sleep 0.5
[ -z "$(matching '^Base de datos ocupada$|^Aprobación de Novedades$')" ] || fail "the approval was refused"
shot two-windows-approved
[ "$(sqlite3 "$db" "SELECT ESTADO_APROB || F_APROBACION FROM NAX WHERE EMPLEADO = '1003' AND CLASE = 'LIB'")" = 120260420 ] ||
  fail "the browse's approval was not stored"
focus "$menu"
keys Escape
gone '^Autorización de Novedades$'
focus "$novelties"
keys Escape
gone '^Novedades de Nomina$'

# ---- 4c. the vacation query and the memo from the tree --------------------------------------------
# The query between dates lists the periods back from vacation in its browse; the memo's window
# prints its letters: a page in the preview, then the PDF file read back.
focus "$tree"
keys alt+e
typing 'Vacaciones'  # the first leaf of that name: "Consultas" -> "Vacaciones"
keys Return
query=$(window '^Consulta de vacaciones entre Fechas$')
opened_over "$query" "$tree"
focus "$query"
sleep 0.3
keys ctrl+a; typing 01.07.2026; keys Tab Tab
keys ctrl+a; typing 31.12.2026; keys Tab Tab
shot vacation-query
keys Tab space  # "Personal que Salió"
left=$(window '^Personal que Salió a Vacaciones$')
opened_over "$left" "$query"
sleep 0.5
shot vacation-query-left
focus "$left"
keys Escape
gone '^Personal que Salió a Vacaciones$'
has_keyboard "$query"
keys Escape
gone '^Consulta de vacaciones entre Fechas$'

focus "$tree"
keys alt+e
typing 'Memorando'
keys Return
memo=$(window '^Memorando de Vacaciones$')
opened_over "$memo" "$tree"
focus "$memo"
sleep 0.3
keys Tab ctrl+a; typing 01.07.2026; keys Tab Tab
keys ctrl+a; typing 31.12.2026; keys Tab Tab
typing 1001; keys Tab Tab
typing 1007; keys Tab Tab
shot memo-window
keys space  # "Informe"
device=$(window '^Dispositivo de Salida$')
opened_over "$device" "$memo"
focus "$device"
sleep 0.3
keys ctrl+a; typing "$work/memo.pdf"
keys shift+Tab shift+Tab Down  # "Disco (archivo PDF)"
shot memo-device
keys Return
gone '^Dispositivo de Salida$'
preview=
for _ in $(seq 100); do
  preview=$(matching '^Memorando de Vacaciones$' | grep -vx "$memo" | head -n 1)
  [ -n "$preview" ] && break
  sleep 0.1
done
[ -n "$preview" ] || fail "the memo shows no preview"
drawn "$preview"
sleep 0.5
shot memo-preview
focus "$preview"
keys alt+i  # "Imprimir": the pages go to the PDF file
gone '^Memorando de Vacaciones$'
[ -s "$work/memo.pdf" ] || fail "the memo wrote no PDF"
memo_text=$(pdftotext "$work/memo.pdf" - | tr -s ' \n' '  ')
for want in 'Industrias Andinas S.A.S.' 'Carnet :1004' \
  'CARLOS ANDRES HERNANDEZ DIAZ nos permitimos informarle que ud. disfrutará los periodos 2025 al 2026, 27 días' \
  'a partir del próximo 09.11.2026 y debe regresar el 02.12.2026' 'Atte Jefe de Area' 'Carnet :1006' \
  'disfrutará los periodos 2024 al 2026, 36 días'; do
  case "$memo_text" in *"$want"*) ;; *) fail "the memo lacks '$want': $memo_text" ;; esac
done
[ "$(pdfinfo "$work/memo.pdf" | awk '/^Pages:/ {print $2}')" = 2 ] || fail "the memo is not one page for each of two employees"

# ---- 4d. the class browse as the clerk left it ---------------------------------------------------
# Made larger and "Clase de Novedad" widened by dragging the right edge of its heading, closed and
# opened again: it comes back as it was left.
focus "$tree"
keys alt+e
typing 'Clase de'
keys Return
browse=$(window '^Clases de Novedades de Nómina$')
drawn "$browse"
timeout 10 xdotool windowsize --sync "$browse" 1000 460 || fail "the class browse cannot be resized"
sleep 0.5
xdotool mousemove --window "$browse" 510 37 mousedown 1 mousemove --window "$browse" 550 37 \
  mousemove --window "$browse" 590 37 mouseup 1
sleep 0.3
shot class-browse-widened
focus "$browse"
keys Escape
gone '^Clases de Novedades de Nómina$'
focus "$tree"
keys alt+e
typing 'Clase de'
keys Return
browse=$(window '^Clases de Novedades de Nómina$')
opened_over "$browse" "$tree"
read -r x y wd ht <<<"$(geometry "$browse")"
[ "$wd" -eq 1000 ] && [ "$ht" -eq 460 ] || fail "the class browse came back at ${wd}x$ht, not as it was left (1000x460)"
sleep 0.5
shot class-browse-remembered
focus "$browse"
keys Escape
gone '^Clases de Novedades de Nómina$'

# ---- 4e. the registration form sized to what it shows ---------------------------------------------
# A new novelty's form, before a type is chosen, is whole on the screen.
whole() {
  local x y wd ht
  read -r x y wd ht <<<"$(geometry "$1")"
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + wd)) -le 1366 ] && [ $((y + ht)) -le 768 ] ||
    fail "$2 is at $x,$y (${wd}x$ht), not whole on the screen"
}
focus "$tree"
keys alt+e
typing 'Novedades de N'
keys Return
novelties=$(window '^Novedades de Nomina$')
focus "$novelties"
keys Insert
form=$(window '^Registro de Novedades de Nomina$')
opened_over "$form" "$novelties"
sleep 0.5
whole "$form" "the registration form"
shot registration-form
focus "$form"
keys Escape
gone '^Registro de Novedades de Nomina$'
focus "$novelties"
keys Escape
gone '^Novedades de Nomina$'

focus "$tree"
keys Escape
ended
[ "$status" -eq 0 ] || fail "the program ended with status $status"
shot closed
# What the settings file kept: the class browse as it was left (its third column 80 pixels wider
# than the 174 it is made with), the size from the bigger screen untouched, the other lines as
# they were.
head -n 5 "$ini" | diff <(printf '; hecho a mano\n[Kovi]\nPaso=S\n\n[Ventanas]\n') - >/dev/null ||
  fail "the settings file lost its own lines: $(cat "$ini")"
grep -qx 'RENU_3ABRWNAXEST.admin=3000x2000' "$ini" || fail "the size kept for a bigger screen was overwritten: $(cat "$ini")"
kept=$(sed -n 's/^RENU_3ABRWCLX\.admin="\(.*\)"$/\1/p' "$ini")
case "$kept" in 1000x460\|*=*) ;; *) fail "the class browse kept '$kept'" ;; esac
third=$(echo "${kept#*=}" | cut -d, -f3)
[ "$third" -ge 244 ] && [ "$third" -le 264 ] || fail "the widened column kept $third pixels: $kept"

# ---- 5. three wrong passwords end it without a tree ----------------------------------------------
start
for try in 1 2 3; do
  w=$(window '^Ingreso al Sistema de Autorizaciones$')
  focus "$w"
  sleep 0.3
  if [ "$try" -eq 1 ]; then typing admin; keys Tab; fi
  typing equivocada
  keys Return
  box=$(window '^Ingreso$')
  [ "$try" -eq 3 ] && shot wrong-login
  focus "$box"
  keys Return
  gone '^Ingreso$'
done
ended '^kovi$'
[ "$status" -eq 0 ] || fail "the program ended with status $status after the wrong logins"
shot wrong-login-ended
echo "session_test: every step passed; screenshots in $out"
