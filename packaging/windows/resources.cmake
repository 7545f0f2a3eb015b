# kVenTRZ.exe as a Windows program: built for the GUI subsystem (no console window opens with
# it), with a resource script holding its manifest, icon and version information.
# Included by the top-level CMakeLists.txt on Windows, after the kVenTRZ target.
enable_language(RC)
set(kv_win_dir ${CMAKE_CURRENT_LIST_DIR})

# Windows' version numbers are four 16-bit numbers; 2025.04.17 becomes 2025,4,17,0 (without the
# leading zeros, which the resource compiler would read as octal).
set(kv_parts)
foreach(part ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR} ${PROJECT_VERSION_PATCH})
  math(EXPR part "${part}")
  list(APPEND kv_parts ${part})
endforeach()
list(APPEND kv_parts 0)
list(JOIN kv_parts "," KV_VERSION_COMMAS)
list(JOIN kv_parts "." KV_VERSION_QUAD)

set(KV_WIN_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/windows/kVenTRZ.manifest)
set(KV_WIN_ICON ${kv_win_dir}/kVenTRZ.ico)
configure_file(${kv_win_dir}/kVenTRZ.manifest ${KV_WIN_MANIFEST} @ONLY)
configure_file(${kv_win_dir}/kVenTRZ.rc.in ${CMAKE_CURRENT_BINARY_DIR}/windows/kVenTRZ.rc @ONLY)

target_sources(kVenTRZ PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/windows/kVenTRZ.rc)
# The resource compiler sees no change in the files the script names: rebuild on their edits.
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/windows/kVenTRZ.rc PROPERTIES
  OBJECT_DEPENDS "${KV_WIN_MANIFEST};${KV_WIN_ICON}")
set_target_properties(kVenTRZ PROPERTIES WIN32_EXECUTABLE ON)
