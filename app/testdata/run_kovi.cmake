# Runs kovi the way a user without a desktop session would (no display, no Qt platform chosen) on a
# new database, and checks its exit code and what it wrote.
#   cmake -DKOVI=... -DHOME_DIR=... -DEXIT=0 [-DOUTPUT=regex] [-DARGS="--script|file"] -P run_kovi.cmake
string(REPLACE "|" ";" ARGS "${ARGS}")
include(${CMAKE_CURRENT_LIST_DIR}/headless.cmake)
execute_process(COMMAND "${KOVI}" --db "${HOME_DIR}/kovi.db" ${ARGS}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT "${rc}" STREQUAL "${EXIT}")
  message(FATAL_ERROR "kovi ended with ${rc}, expected ${EXIT}")
endif()
if(DEFINED OUTPUT AND NOT "${out}${err}" MATCHES "${OUTPUT}")
  message(FATAL_ERROR "kovi did not write what was expected: ${OUTPUT}")
endif()
