#!/usr/bin/env bash
# The vacation programme as a clerk meets it: the real kovi on a virtual X server of its own, on a
# new database with the demo data, driven from outside with real keys and the mouse.
#   1. the first administrator is made and logs in;
#   2. "Programación Gráfica Vacaciones" opens the parameters; the year, the first day, the type
#      and the class are typed and "Aceptar" runs the staff chooser, whose "Continuar " opens the
#      programme window on the demo's employees;
#   3. a press on a free week of an employee with days due opens the period form, which is
#      accepted; the grid draws the period; "Guardar Registros" saves it;
#      a double click on a free week edits its day in place and opens no form;
#   4. the programme and its parameters close; "Novedades de Nomina" lists the new novelty, which
#      the database holds as a pending vacation novelty of the class chosen.
# Screenshots of every step are left in OUT for a person to look at.
#
#   programme_session_test.sh KOVI SCREEN_GRAB OUT
set -euo pipefail
kovi=$1
grab=$2
out=$3
# shellcheck source=app/session_helpers.sh
source "$(dirname "$0")/session_helpers.sh" programme_session_test

# ---- 1. first administrator, login -------------------------------------------------------------
step "making the first administrator"
"$kovi" --db "$db" >"$work/kovi.log" 2>&1 &
kovi_pid=$!
w=$(window '^Primer Administrador$')
focus "$w"
typing admin; keys Tab
typing Administrador; keys Tab
typing clave-de-prueba; keys Tab
typing clave-de-prueba
keys Return
step "logging in"
w=$(window '^Ingreso al Sistema de Autorizaciones$')
gone '^Primer Administrador$'
drawn "$w"
focus "$w"
typing admin; keys Tab
typing clave-de-prueba
keys Return
step "waiting for the tree after the login"
tree=$(window '^kovi$')
gone '^Ingreso al Sistema de Autorizaciones$'
drawn "$tree"

# ---- 2. the parameters, the chooser and the programme window --------------------------------------
pending_before=$(sql "SELECT COUNT(*) FROM NAX WHERE TIPO = 'V' AND CLASE = 'DISF' AND ESTADO_APROB = ''")
[ "$(sql "SELECT COUNT(*) FROM NAX WHERE EMPLEADO = '1002' AND TIPO = 'V' AND F3 BETWEEN 20260402 AND 20260430")" = 0 ] ||
  fail "the demo already has a vacation of 1002 in April"
step "opening the programme's parameters"
focus "$tree"
keys alt+e
typing 'Programación Gr'
shot tree-leaf
keys Return
params=$(window '^Parametros para la programacion Grafica de vacaciones$')
drawn "$params"
focus "$params"
shot parameters
# The year, the first day, then the type: the class of type "V" is chosen in the class browse
# the type opens.
step "typing the parameters"
typing 2026; keys Tab
keys Tab Tab  # "C" and "..."
typing 01.01.2026; keys Tab
keys Tab  # "C"
typing V; keys Tab
step "choosing the class in its browse"
classes=$(window '^Clases de Novedades de Nómina$')
drawn "$classes"
focus "$classes"
settled "$classes"
keys Down  # from the locator: DINE, then DISF
shot class-lookup
keys alt+s  # "Seleccionar"
gone '^Clases de Novedades de Nómina$'
focus "$params"
shot parameters-filled
step "the staff chooser"
keys alt+a  # "Aceptar"
chooser=$(window '^Seleccion de Campos de Clasificacion$')
drawn "$chooser"
focus "$chooser"
shot chooser
click "$chooser" 203 254  # "Continuar "
told=$(window '^Atencion$')  # "No Indico Clasificacion": every employee
focus "$told"
keys Return
gone '^Seleccion de Campos de Clasificacion$'
step "the programme window"
programme=$(window '^Programa de Vacaciones$')
drawn "$programme"
timeout "$limit" xdotool windowmove --sync "$programme" 0 0 windowsize --sync "$programme" 1366 768 ||
  fail "the programme window cannot be moved and resized"
focus "$programme"
settled "$programme"
shot programme
# From April, the first month of an open payroll period: week 14 (from 2 April) comes first.
step "showing the programme from April"
popups=$(matching '^kovi$' | wc -l)
click "$programme" 298 209  # "A partir del mes ?"
# The month's list drops down: a window of the program's own more.
popup_shown() { [ "$(matching '^kovi$' | wc -l)" -gt "$popups" ]; }
await "the month's list did not drop down" popup_shown
keys Down Down Down Return
await "the month's list did not close" eval '[ "$(matching "^kovi$" | wc -l)" -eq "$popups" ]'
settled "$programme"
shot programme-from-april
# 1002's row (the sixth), on the first week shown.
step "placing a period on 1002's row"
click "$programme" 962 341
form=$(window '^Programación Vacaciones$')
drawn "$form"
focus "$form"
shot period-form
keys alt+a  # "Aceptar": the whole balance from 2 April
gone '^Programación Vacaciones$'
shot period-placed
step "saving the period"
focus "$programme"
keys alt+g  # "Guardar Registros"
done_box=$(window '^Actualizacion Realizada$')
focus "$done_box"
shot saved
keys Return
gone '^Actualizacion Realizada$'
settled "$programme"
shot programme-after-save
# A double click on a free week of 1005 (the third row) edits its day in place: the first press
# opens no period form.
step "editing a week in place with a double click"
xdotool mousemove --window "$programme" 1000 298 click --repeat 2 --delay 80 1 || fail "no double click"
# Longer than a press waits for the second one of a double click.
never_shows '^Programación Vacaciones$' 12
typing 9
shot programme-editing
keys Return
shot programme-edited
step "closing the programme"
focus "$programme"
keys alt+s  # "Salir": the parameters close with the programme
gone '^Programa de Vacaciones$'
gone '^Parametros para la programacion Grafica de vacaciones$'

# ---- 4. the novelty in "Novedades de Nomina" and in the database ------------------------------------
# The 17 days leave on 2 April, split over 1002's periods with days due: pending novelties of
# the class chosen, neither approved nor generated.
april() { sql "SELECT COALESCE(SUM(DIASVAC), 0) || '/' || COALESCE(MIN(F3), 0) FROM NAX WHERE EMPLEADO = '1002' AND
  TIPO = 'V' AND CLASE = 'DISF' AND ESTADO_APROB = '' AND NROCTROL = '' AND F_APROBACION = 0 AND
  F3 BETWEEN 20260402 AND 20260430"; }
step "finding the novelty stored"
placed() { [ "$(april)" = "17.0/20260402" ] || [ "$(april)" = "17/20260402" ]; }
within placed ||
  fail "1002's pending novelties from 2 April are not the period placed: $(april); $(sql "SELECT EMPLEADO, TIPO, CLASE, ESTADO_APROB, F3, DIASVAC FROM NAX WHERE EMPLEADO = '1002'")"
[ "$(sql "SELECT COUNT(*) FROM NAX WHERE TIPO = 'V' AND CLASE = 'DISF' AND ESTADO_APROB = ''")" -gt "$pending_before" ] ||
  fail "the programme stored no pending vacation novelty"
focus "$tree"
keys alt+e
typing 'Novedades de N'
keys Return
step "the novelty browse at 1002"
novelties=$(window '^Novedades de Nomina$')
drawn "$novelties"
focus "$novelties"
settled "$novelties"
click "$novelties" 154 271  # "Empleado :" of the locator
typing 1002; keys Tab
shot novelties-browse
escape_from "$novelties" '^Novedades de Nomina$'
close_the_tree
echo "programme_session_test: every step passed; screenshots in $out"
