# Every test process keeps the user's files (message file, settings, reports) in folders of its
# own: see test_folders.cpp.
if(KOVI_TESTS)
  add_library(kovi_test_folders OBJECT ${CMAKE_CURRENT_LIST_DIR}/test_folders.cpp)
endif()

# kovi_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [DB])
# A test binary of GoogleTest cases. DB marks tests that touch the database: tools/test runs
# them once on SQLite and once on PostgreSQL (label "db").
function(kovi_add_test name)
  if(NOT KOVI_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "DB" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} kovi_test_folders GTest::gtest GTest::gmock GTest::gtest_main)
  set(labels unit)
  if(T_DB)
    set(labels db)
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    PROPERTIES LABELS "${labels}" ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()
