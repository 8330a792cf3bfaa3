# Project-wide build helpers.

# Warnings are errors in our own code; third-party headers come in as system headers.
add_library(est024_warnings INTERFACE)
add_library(est024::warnings ALIAS est024_warnings)
target_compile_options(est024_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Werror -Wno-unused-parameter)

if(EST024_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# est024_add_test(NAME <name> SOURCES <files...> LIBS <libs...> [QT])
# A GoogleTest program whose cases CTest discovers one by one. With QT, the
# program's main() creates the QApplication that widgets and printing need.
function(est024_add_test)
  cmake_parse_arguments(T "QT" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} est024::warnings GTest::gtest GTest::gmock)
  if(T_QT)
    target_link_libraries(${T_NAME} PRIVATE est024_qt_test_main Qt6::Widgets)
  else()
    target_link_libraries(${T_NAME} PRIVATE GTest::gtest_main)
  endif()
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Where the tree and the build lie, for tests that read data files or run
  # the built programs.
  target_compile_definitions(${T_NAME} PRIVATE
    EST024_SOURCE_DIR="${CMAKE_SOURCE_DIR}" EST024_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${T_NAME}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()
