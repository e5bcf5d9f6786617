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
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
has_keyboard() {
  within focused "$1" ||
    fail "window $1 does not have the keyboard; $(xdotool getwindowfocus getwindowname 2>/dev/null || echo nobody) has it"
}
# A window that has just opened is painted without being moved (not a flat rectangle waiting for
# a move) and stands over the window it was opened from ($2), its middle inside that one.
opened_over() {
  local x y wd ht cx cy ox oy ow oh
  drawn "$1"
  geometry "$1"
  x=$gx y=$gy wd=$gw ht=$gh
  geometry "$2"
  ox=$gx oy=$gy ow=$gw oh=$gh
  cx=$((x + wd / 2))
  cy=$((y + ht / 2))
  [ "$cx" -ge "$ox" ] && [ "$cx" -le $((ox + ow)) ] && [ "$cy" -ge "$oy" ] && [ "$cy" -le $((oy + oh)) ] ||
    fail "window $1 at $x,$y (${wd}x$ht) is not over its caller at $ox,$oy (${ow}x$oh)"
}
start() {
  "$kovi" --db "$db" >"$work/kovi.log" 2>&1 &
  kovi_pid=$!
}
classes() { sql "SELECT TIPO || '/' || CLASE FROM CLX ORDER BY TIPO, CLASE"; }
# The classes stored are `expected`.
classes_are() { [ "$(classes)" = "$1" ]; }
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
  settled "$1"
}

# The settings file as an installation leaves it, with the size a browse was given on a bigger
# screen.
ini="$work/home/KOVI.INI"
printf '; hecho a mano\n[Kovi]\nPaso=S\n\n[Ventanas]\nRENU_3ABRWNAXEST.admin=3000x2000\n' >"$ini"

# ---- 1. first administrator, login -------------------------------------------------------------
step "making the first administrator"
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
step "logging in"
drawn "$w"
focus "$w"
typing admin; keys Tab
typing clave-de-prueba
shot login
keys Return

# ---- 2. the tree stays; the class browse opens ------------------------------------------------------
step "waiting for the tree after the login"
tree=$(window '^kovi$')
gone '^Ingreso al Sistema de Autorizaciones$'
drawn "$tree"
kill -0 "$kovi_pid" 2>/dev/null || fail "the program ended after the login"
shot tree

# ---- 2b. the salary and structure browse and its form ----------------------------------------------
step "opening the salary and structure browse"
focus "$tree"
keys alt+e
typing 'Cambio Salario'
keys Return
salaries=$(window '^Autorización de Salario y Estructura Administrativa$')
opened_over "$salaries" "$tree"
shot structure-browse
# The size kept from the bigger screen: as large as this screen allows, and whole on it.
geometry "$salaries"
x=$gx y=$gy wd=$gw ht=$gh
[ "$wd" -ge 1300 ] && [ "$ht" -ge 700 ] && [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + wd)) -le 1366 ] &&
  [ $((y + ht)) -le 768 ] || fail "the structure browse kept from a bigger screen is at $x,$y (${wd}x$ht)"
focus "$salaries"
keys Insert
form=$(window '^Registro de Novedades de Nomina$')
opened_over "$form" "$salaries"
step "typing an employee in the salary and structure form"
focus "$form"
typing 1001; keys Tab
shot structure-form
keys Escape
gone '^Registro de Novedades de Nomina$'
escape_from "$salaries" '^Autorización de Salario y Estructura Administrativa$'

step "opening the class browse"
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
step "deleting row 26 of the class browse"
focus "$browse"
click "$browse" 200 53  # the first row
for _ in $(seq 25); do keys Down; done
shot class-browse-row-26
delete_row "$browse" row-26
step "deleting the last row of the class browse"
focus "$browse"
keys ctrl+End
shot class-browse-last
delete_row "$browse" last
expected=$(echo "$before" | sed -e '26d' -e '$d')
within classes_are "$expected" ||
  fail "deleted rows are not row 26 and the last: $(diff <(echo "$expected") <(classes) || true)"
focus "$browse"
shot class-browse-after

# ---- 4. closing ends the program ----------------------------------------------------------------
step "closing the class browse"
keys Escape
gone '^Clases de Novedades de Nómina$'

# ---- 4b. two windows save, each when the clerk wants ---------------------------------------------
# The novelty browse opens the registration form and closes it; the class browse, on a thread of
# its own, saves a class; the novelty browse then approves a pending loan from
# "Autorizaciones", and the approval is stored with no message in its way.
step "opening the novelty browse and its form"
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
escape_from "$form" '^Registro de Novedades de Nomina$'
step "saving a class from the class browse beside the novelty browse"
focus "$tree"
keys alt+e
typing 'Clase de'
keys Return
classes_browse=$(window '^Clases de Novedades de Nómina$')
drawn "$classes_browse"
focus "$classes_browse"
keys Insert
form=$(window '^Registro de Clases de Novedades de Nómina$')
drawn "$form"
focus "$form"
keys shift+Tab; typing V; keys Tab; typing ANTI; keys Tab; typing 'Anticipo vacaciones'
click "$form" 194 156  # Aceptar
gone '^Registro de Clases de Novedades de Nómina$'
class_saved() { [ "$(sql "SELECT COUNT(*) FROM CLX WHERE TIPO = 'V' AND CLASE = 'ANTI'")" = 1 ]; }
await "the class was not saved" class_saved
escape_from "$classes_browse" '^Clases de Novedades de Nómina$'
step "finding 1003's pending loan in the novelty browse"
focus "$novelties"
settled "$novelties"
[ "$(sql "SELECT COUNT(*) FROM NAX WHERE EMPLEADO = '1003' AND CLASE = 'LIB' AND ESTADO_APROB = ''")" = 1 ] ||
  fail "the demo has no pending loan of 1003"
# 1003's pending loan: the locator brings 1003's first row to the top of the list, and the loan
# stands as many rows below it as 1003 has novelties before it in the browse's order (type,
# class, first day, number; the salary and structure changes are not listed), 14 pixels a row
# below the first at 53.
# The rows shown change once the locator has brought 1003's rows up.
geometry "$novelties"
rows_part=(0 45 $((gw - 20)) $((11 * 14 + 16)))
click "$novelties" 154 271  # "Empleado :" of the locator
keep_part "$novelties" "$work/rows-before.png" "${rows_part[@]}"
typing 1003; keys Tab
part_changed "$novelties" "$work/rows-before.png" "${rows_part[@]}"
loan_row=$(sql "SELECT COUNT(*) + 1 FROM NAX WHERE EMPLEADO = '1003' AND TIPO NOT IN ('C', 'S', 'N') AND
  (TIPO, CLASE, F1, NUMERO) < (SELECT TIPO, CLASE, F1, NUMERO FROM NAX WHERE EMPLEADO = '1003' AND CLASE = 'LIB')")
[ "$loan_row" -le 11 ] || fail "1003's pending loan is its row $loan_row, below the browse's first screen"
click "$novelties" 381 $((53 + (loan_row - 1) * 14))
settled "$novelties"
step "approving 1003's loan"
click "$novelties" 936 317  # Autorizaciones
menu=$(window '^Autorización de Novedades$')
drawn "$menu"
click "$menu" 51 20  # Aprobación
approval=$(window '^Aprobación de Novedades$')
drawn "$approval"
focus "$approval"
typing 20.04.2026; keys Tab
shot two-windows-approval
click "$approval" 358 108  # Aprobar
gone '^Aprobación de Novedades$'
approval() { sql "SELECT ESTADO_APROB || F_APROBACION FROM NAX WHERE EMPLEADO = '1003' AND CLASE = 'LIB'"; }
approved() { [ "$(approval)" = 120260420 ]; }
within approved || fail "the browse's approval was not stored: $(approval)"
[ -z "$(matching '^Base de datos ocupada$|^Aprobación de Novedades$')" ] || fail "the approval was refused"
shot two-windows-approved
escape_from "$menu" '^Autorización de Novedades$'
escape_from "$novelties" '^Novedades de Nomina$'

# ---- 4c. the vacation query and the memo from the tree --------------------------------------------
# The query between dates lists the periods back from vacation in its browse; the memo's window
# prints its letters: a page in the preview, then the PDF file read back.
step "the vacation query from the tree"
focus "$tree"
keys alt+e
typing 'Vacaciones'  # the first leaf of that name: "Consultas" -> "Vacaciones"
keys Return
query=$(window '^Consulta de vacaciones entre Fechas$')
opened_over "$query" "$tree"
focus "$query"
keys ctrl+a; typing 01.07.2026; keys Tab Tab
keys ctrl+a; typing 31.12.2026; keys Tab Tab
shot vacation-query
keys Tab space  # "Personal que Salió"
left=$(window '^Personal que Salió a Vacaciones$')
opened_over "$left" "$query"
shot vacation-query-left
escape_from "$left" '^Personal que Salió a Vacaciones$'
has_keyboard "$query"
keys Escape
gone '^Consulta de vacaciones entre Fechas$'

step "the memo from the tree"
focus "$tree"
keys alt+e
typing 'Memorando'
keys Return
memo=$(window '^Memorando de Vacaciones$')
opened_over "$memo" "$tree"
focus "$memo"
keys Tab ctrl+a; typing 01.07.2026; keys Tab Tab
keys ctrl+a; typing 31.12.2026; keys Tab Tab
typing 1001; keys Tab Tab
typing 1007; keys Tab Tab
shot memo-window
keys space  # "Informe"
device=$(window '^Dispositivo de Salida$')
opened_over "$device" "$memo"
focus "$device"
keys ctrl+a; typing "$work/memo.pdf"
keys shift+Tab shift+Tab Down  # "Disco (archivo PDF)"
shot memo-device
keys Return
gone '^Dispositivo de Salida$'
step "the memo's preview"
preview=$(window '^Memorando de Vacaciones$' "$memo")
drawn "$preview"
shot memo-preview
step "printing the memo to a PDF"
focus "$preview"
keys alt+i  # "Imprimir": the pages go to the PDF file
gone '^Memorando de Vacaciones$'
# Written whole: a PDF that reads.
pdf_written() { [ -s "$work/memo.pdf" ] && pdfinfo "$work/memo.pdf" >/dev/null 2>&1; }
await "the memo wrote no PDF" pdf_written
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
step "resizing the class browse and widening a column"
focus "$tree"
keys alt+e
typing 'Clase de'
keys Return
browse=$(window '^Clases de Novedades de Nómina$')
drawn "$browse"
timeout "$limit" xdotool windowsize --sync "$browse" 1000 460 || fail "the class browse cannot be resized"
settled "$browse"
xdotool mousemove --window "$browse" 510 37 mousedown 1 mousemove --window "$browse" 550 37 \
  mousemove --window "$browse" 590 37 mouseup 1 || fail "the column's heading was not dragged"
shot class-browse-widened
escape_from "$browse" '^Clases de Novedades de Nómina$'
step "opening the class browse again"
focus "$tree"
keys alt+e
typing 'Clase de'
keys Return
browse=$(window '^Clases de Novedades de Nómina$')
opened_over "$browse" "$tree"
geometry "$browse"
[ "$gw" -eq 1000 ] && [ "$gh" -eq 460 ] || fail "the class browse came back at ${gw}x$gh, not as it was left (1000x460)"
shot class-browse-remembered
escape_from "$browse" '^Clases de Novedades de Nómina$'

# ---- 4e. the registration form sized to what it shows ---------------------------------------------
# A new novelty's form, before a type is chosen, is whole on the screen.
whole() {
  geometry "$1"
  [ "$gx" -ge 0 ] && [ "$gy" -ge 0 ] && [ $((gx + gw)) -le 1366 ] && [ $((gy + gh)) -le 768 ] ||
    fail "$2 is at $gx,$gy (${gw}x$gh), not whole on the screen"
}
step "opening a new novelty's registration form"
focus "$tree"
keys alt+e
typing 'Novedades de N'
keys Return
novelties=$(window '^Novedades de Nomina$')
drawn "$novelties"
focus "$novelties"
keys Insert
form=$(window '^Registro de Novedades de Nomina$')
opened_over "$form" "$novelties"
drawn "$form"
settled "$form"
whole "$form" "the registration form"
shot registration-form
step "closing the registration form and its browse"
escape_from "$form" '^Registro de Novedades de Nomina$'
escape_from "$novelties" '^Novedades de Nomina$'

close_the_tree
shot closed
step "checking the settings file"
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
step "starting again"
start
for try in 1 2 3; do
  step "wrong password $try"
  w=$(window '^Ingreso al Sistema de Autorizaciones$')
  drawn "$w"
  focus "$w"
  settled "$w"
  if [ "$try" -eq 1 ]; then typing admin; keys Tab; fi
  typing equivocada
  keys Return
  box=$(window '^Ingreso$')
  [ "$try" -eq 3 ] && shot wrong-login
  focus "$box"
  keys Return
  gone '^Ingreso$'
done
step "the end after three wrong passwords"
ended '^kovi$'
[ "$status" -eq 0 ] || fail "the program ended with status $status after the wrong logins"
shot wrong-login-ended
echo "session_test: every step passed; screenshots in $out"
