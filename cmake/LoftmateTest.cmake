# loftmate_add_test(<name> SOURCES <files...> [LIBS <targets...>] [BOTH_ENGINES])
# Declares one QtTest executable and its ctest entry. BOTH_ENGINES adds a
# second entry, <name>_postgresql, that runs the same test with its stores
# on the throw-away PostgreSQL server of the test run (tests/CMakeLists.txt). Every test runs with
# the offscreen platform, its own empty configuration folder (so the
# language setting never touches the user's) and no data folder of its own:
# tests that need one make a temporary directory and set LOFTMATE_DATA.
function(loftmate_add_test name)
  cmake_parse_arguments(T "BOTH_ENGINES" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE loftmate_testsupport ${T_LIBS} Qt6::Test)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set(config_home ${CMAKE_BINARY_DIR}/test-home/${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTEST_DISABLE_STACK_TRACE=1;XDG_CONFIG_HOME=${config_home}/config;XDG_DATA_HOME=${config_home}/data;LOFTMATE_DATA=${config_home}/loftmate-data;LOFTMATE_SIMULATOR=$<TARGET_FILE_DIR:loftmate>/loftmate-sim"
    TIMEOUT 180)
  if(T_BOTH_ENGINES)
    set(server_home ${CMAKE_BINARY_DIR}/test-home/${name}_postgresql)
    add_test(NAME ${name}_postgresql COMMAND ${name})
    set_tests_properties(${name}_postgresql PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTEST_DISABLE_STACK_TRACE=1;XDG_CONFIG_HOME=${server_home}/config;XDG_DATA_HOME=${server_home}/data;LOFTMATE_DATA=${server_home}/loftmate-data;LOFTMATE_SIMULATOR=$<TARGET_FILE_DIR:loftmate>/loftmate-sim;LOFTMATE_TEST_SERVER=${LOFTMATE_TEST_SERVER}"
      FIXTURES_REQUIRED test_server
      TIMEOUT 240)
  endif()
endfunction()
