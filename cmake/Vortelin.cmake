# Shared build helpers.

# Adds every immediate subfolder of the current folder that has a CMakeLists.txt.
# A layer folder holds one static library per subfolder; each library keeps its tests in tests/.
function(vt_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# vt_add_test(NAME test_name LABELS foundation [spreadsheet] SOURCES a.cpp ... LIBS lib ...)
# A Qt Test executable registered with CTest. GUI tests run offscreen; every test gets a
# settings folder of its own so that the registry layer never touches the user's settings.
function(vt_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "LABELS;SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} Qt6::Test)
  # Debian's SQLite ODBC driver (libsqliteodbc) lies in the multiarch folder of the machine.
  target_compile_definitions(${T_NAME} PRIVATE
    VT_SQLITE_ODBC_DRIVER="/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/odbc/libsqlite3odbc.so")
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set(home ${CMAKE_BINARY_DIR}/testhome/${T_NAME})
  # One test function may take as long as the whole test: the office tests on a busy machine
  # outlast Qt Test's own five minutes per function, and CTest's limit is the one that counts.
  math(EXPR functionTimeoutMs "${T_TIMEOUT} * 1000")
  set_tests_properties(${T_NAME} PROPERTIES
    LABELS "${T_LABELS}"
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTEST_FUNCTION_TIMEOUT=${functionTimeoutMs};XDG_CONFIG_HOME=${home}/config;HOME=${home};VT_SOURCE_DIR=${CMAKE_SOURCE_DIR};VT_BINARY_DIR=${CMAKE_BINARY_DIR};${T_ENV}")
endfunction()

# vt_designer_forms(target)
# A library whose forms are Qt Designer files (Form.h/.cpp/.ui, the form class deriving from its
# Ui:: class so that the controls are members under their own names): the generated ui_*.h
# headers are included by the form headers, so the library's users see them too.
function(vt_designer_forms target)
  get_target_property(binaryDir ${target} BINARY_DIR)
  target_include_directories(${target} PUBLIC ${binaryDir}/${target}_autogen/include)
endfunction()
