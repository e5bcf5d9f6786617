# The administration program sets up what the module reads, and a scripted user sees it: kovi makes
# a new database and its administrator, qebit stores rights per control and per field and the audit
# settings of a table, and kovi plays rights.kscript over them, without a display.
#   cmake -DKOVI=... -DQEBIT=... -DHOME_DIR=... -DSCRIPTS=... -P rights.cmake
include(${CMAKE_CURRENT_LIST_DIR}/headless.cmake)
set(db "${HOME_DIR}/kovi.db")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("${out}${err}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ARGV0} ended with ${rc}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

run("${KOVI}" --db "${db}" --script "${SCRIPTS}/first_session.kscript")
set(admin "admin,clave-de-prueba,S,ADMIN,")
run("${QEBIT}" "${admin}" --db "${db}" set-control Renu:BrwCLX ?Insert:3 ADMIN hide)
run("${QEBIT}" "${admin}" --db "${db}" set-table CLX audit=AUDCLX field-rights=on)
run("${QEBIT}" "${admin}" --db "${db}" set-field CLX ?CLX:DESCRIPCION - "prompt=Nombre :" required)
run("${QEBIT}" "${admin}" --db "${db}" list-controls Renu:BrwCLX)
if(NOT out STREQUAL "KOVI\tRENU:BRWCLX\tswitch on\nKOVI\tRENU:BRWCLX\t?INSERT:3\tADMIN\thide\n")
  message(FATAL_ERROR "list-controls listed:\n${out}")
endif()
run("${KOVI}" --db "${db}" --script "${SCRIPTS}/rights.kscript")
