# Warnings are errors in our own code; third-party headers come in as system headers.
function(kv_strict target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
    -Wno-error=deprecated-declarations)
endfunction()

# A static library of ours: kv_library(name SOURCES ... LIBS ...)
function(kv_library name)
  cmake_parse_arguments(KV "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${KV_SOURCES})
  kv_strict(${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  # A designer window's class derives from the class uic makes of its form, so the window's
  # header includes ui_*.h: the library's users need the folder uic writes it to.
  if(KV_SOURCES MATCHES "\\.ui(;|$)")
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/include)
  endif()
  target_link_libraries(${name} PUBLIC ${KV_LIBS})
endfunction()

# A Qt Test suite: kv_qtest(name SOURCES ... LIBS ...). Runs on the offscreen platform and
# sees the test databases through the KV_TEST_* variables that scripts/run-tests.sh exports.
function(kv_qtest name)
  cmake_parse_arguments(KV "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${KV_SOURCES})
  kv_strict(${name})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE Qt6::Test ${KV_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KV_FIXTURES_DIR=${PROJECT_SOURCE_DIR}/tests/fixtures"
    TIMEOUT 600)
endfunction()
