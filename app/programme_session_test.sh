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
sql() { sqlite3 "$db" "$1"; }

# ---- 1. first administrator, login -------------------------------------------------------------
"$kovi" --db "$db" >"$work/kovi.log" 2>&1 &
kovi_pid=$!
w=$(window '^Primer Administrador$')
focus "$w"
typing admin; keys Tab
typing Administrador; keys Tab
typing clave-de-prueba; keys Tab
typing clave-de-prueba
keys Return
w=$(window '^Ingreso al Sistema de Autorizaciones$')
gone '^Primer Administrador$'
focus "$w"
typing admin; keys Tab
typing clave-de-prueba
keys Return
tree=$(window '^kovi$')
gone '^Ingreso al Sistema de Autorizaciones$'
sleep 1

# ---- 2. the parameters, the chooser and the programme window --------------------------------------
pending_before=$(sql "SELECT COUNT(*) FROM NAX WHERE TIPO = 'V' AND CLASE = 'DISF' AND ESTADO_APROB = ''")
[ "$(sql "SELECT COUNT(*) FROM NAX WHERE EMPLEADO = '1002' AND TIPO = 'V' AND F3 BETWEEN 20260402 AND 20260430")" = 0 ] ||
  fail "the demo already has a vacation of 1002 in April"
focus "$tree"
keys alt+e
typing 'Programación Gr'
shot tree-leaf
keys Return
params=$(window '^Parametros para la programacion Grafica de vacaciones$')
focus "$params"
sleep 0.5
shot parameters
# The year, the first day, then the type: the class of type "V" is chosen in the class browse
# the type opens.
typing 2026; keys Tab
keys Tab Tab  # "C" and "..."
typing 01.01.2026; keys Tab
keys Tab  # "C"
typing V; keys Tab
classes=$(window '^Clases de Novedades de Nómina$')
focus "$classes"
sleep 0.5
keys Down  # from the locator: DINE, then DISF
sleep 0.3
shot class-lookup
keys alt+s  # "Seleccionar"
gone '^Clases de Novedades de Nómina$'
focus "$params"
sleep 0.3
shot parameters-filled
keys alt+a  # "Aceptar"
chooser=$(window '^Seleccion de Campos de Clasificacion$')
focus "$chooser"
sleep 0.5
shot chooser
click "$chooser" 203 254  # "Continuar "
told=$(window '^Atencion$')  # "No Indico Clasificacion": every employee
focus "$told"
keys Return
gone '^Seleccion de Campos de Clasificacion$'
programme=$(window '^Programa de Vacaciones$')
xdotool windowmove "$programme" 0 0 windowsize "$programme" 1366 768
focus "$programme"
sleep 1
shot programme
# From April, the first month of an open payroll period: week 14 (from 2 April) comes first.
click "$programme" 298 209  # "A partir del mes ?"
sleep 0.3
keys Down Down Down Return
sleep 0.5
shot programme-from-april
# 1002's row (the sixth), on the first week shown.
click "$programme" 962 341
form=$(window '^Programación Vacaciones$')
focus "$form"
sleep 0.5
shot period-form
keys alt+a  # "Aceptar": the whole balance from 2 April
gone '^Programación Vacaciones$'
sleep 0.5
shot period-placed
focus "$programme"
keys alt+g  # "Guardar Registros"
done_box=$(window '^Actualizacion Realizada$')
focus "$done_box"
shot saved
keys Return
gone '^Actualizacion Realizada$'
sleep 1
shot programme-after-save
# A double click on a free week of 1005 (the third row) edits its day in place: the first press
# opens no period form.
xdotool mousemove --window "$programme" 1000 298 click --repeat 2 --delay 80 1
sleep 1.2
[ -z "$(matching '^Programación Vacaciones$')" ] || fail "the first press of a double click opened the period form"
typing 9
shot programme-editing
keys Return
sleep 0.5
shot programme-edited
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
[ "$(april)" = "17.0/20260402" ] || [ "$(april)" = "17/20260402" ] ||
  fail "1002's pending novelties from 2 April are not the period placed: $(april); $(sql "SELECT EMPLEADO, TIPO, CLASE, ESTADO_APROB, F3, DIASVAC FROM NAX WHERE EMPLEADO = '1002'")"
[ "$(sql "SELECT COUNT(*) FROM NAX WHERE TIPO = 'V' AND CLASE = 'DISF' AND ESTADO_APROB = ''")" -gt "$pending_before" ] ||
  fail "the programme stored no pending vacation novelty"
focus "$tree"
keys alt+e
typing 'Novedades de N'
keys Return
novelties=$(window '^Novedades de Nomina$')
focus "$novelties"
sleep 0.5
click "$novelties" 154 271  # "Empleado :" of the locator
typing 1002; keys Tab
sleep 0.8
shot novelties-browse
focus "$novelties"
keys Escape
gone '^Novedades de Nomina$'
focus "$tree"
keys Escape
for _ in $(seq 300); do kill -0 "$kovi_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$kovi_pid" 2>/dev/null && fail "the program did not end"
status=0
wait "$kovi_pid" || status=$?
kovi_pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "programme_session_test: every step passed; screenshots in $out"
