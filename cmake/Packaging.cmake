# Installation and packaging: `cmake --install` and CPack build kventrz_<version>_<arch>.deb and a
# .tar.gz of the same tree. scripts/build-package.sh runs both on a Release build.
#
#   /opt/kventrz/kVenTRZ                  the program; it reads kVenTRZ.ini beside itself
#   /opt/kventrz/kVenTRZ.ini.example      commented settings for the administrator to copy
#   /usr/bin/kventrz                      the command that starts it (a link to the program)
#   /usr/share/man/man1/kventrz.1.gz      its manual page
#   /usr/share/applications/kventrz.desktop, /usr/share/icons/hicolor/*/apps/kventrz.*
#   /usr/share/doc/kventrz/               copyright and changelog
#
# The destinations are relative to a prefix of "/" (the tree is laid out as on the target
# machine), so `cmake --install build` without --prefix installs the same files the package does.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX "/" CACHE PATH "Install prefix; the tree holds opt/ and usr/" FORCE)
endif()

set(KV_PACKAGE_NAME kventrz)
set(KV_PROGRAM_DIR opt/${KV_PACKAGE_NAME})
set(KV_SHARE_DIR usr/share)
set(KV_DOC_DIR ${KV_SHARE_DIR}/doc/${KV_PACKAGE_NAME})
set(KV_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(KV_PACKAGE_MAINTAINER "kVenTRZ maintainers <maintainers@users.noreply.c-seed-55b289b3.example>"
    CACHE STRING "Maintainer named in the package")

install(TARGETS kVenTRZ RUNTIME DESTINATION ${KV_PROGRAM_DIR})
install(FILES ${KV_PACKAGING_DIR}/kVenTRZ.ini.example DESTINATION ${KV_PROGRAM_DIR})
# The command on every user's PATH. A link, not a copy: the program finds its settings beside
# its real file, and takes its application name from that file's name.
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/packaging)
file(CREATE_LINK /${KV_PROGRAM_DIR}/kVenTRZ ${CMAKE_CURRENT_BINARY_DIR}/packaging/kventrz SYMBOLIC)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/kventrz DESTINATION usr/bin)
# Its manual page, compressed as Debian wants it (without a time stamp, so rebuilds match).
execute_process(COMMAND gzip -9nc ${KV_PACKAGING_DIR}/kventrz.1
                OUTPUT_FILE ${CMAKE_CURRENT_BINARY_DIR}/packaging/kventrz.1.gz)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KV_PACKAGING_DIR}/kventrz.1)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/kventrz.1.gz
        DESTINATION ${KV_SHARE_DIR}/man/man1)
install(FILES ${KV_PACKAGING_DIR}/kventrz.desktop DESTINATION ${KV_SHARE_DIR}/applications)
install(FILES ${KV_PACKAGING_DIR}/kventrz.svg
        DESTINATION ${KV_SHARE_DIR}/icons/hicolor/scalable/apps)
foreach(size 48 256)
  install(FILES ${KV_PACKAGING_DIR}/icons/kventrz-${size}.png
          DESTINATION ${KV_SHARE_DIR}/icons/hicolor/${size}x${size}/apps RENAME kventrz.png)
endforeach()
install(FILES ${KV_PACKAGING_DIR}/lintian-overrides
        DESTINATION ${KV_SHARE_DIR}/lintian/overrides RENAME ${KV_PACKAGE_NAME})

# Debian wants the copyright and a compressed changelog in the package's documentation folder;
# the changelog's date is the release date the version spells.
string(REPLACE "." "-" kv_release_date "${PROJECT_VERSION}")
execute_process(COMMAND date -u -R -d "${kv_release_date}" OUTPUT_VARIABLE KV_CHANGELOG_DATE
                OUTPUT_STRIP_TRAILING_WHITESPACE)
configure_file(${KV_PACKAGING_DIR}/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog
               @ONLY)
execute_process(COMMAND gzip -9nc ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog
                OUTPUT_FILE ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${KV_PACKAGING_DIR}/copyright ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${KV_DOC_DIR})

# CPack
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE kv_architecture
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT kv_architecture)
  set(kv_architecture ${CMAKE_SYSTEM_PROCESSOR})
endif()

set(CPACK_GENERATOR "DEB;TGZ")
set(CPACK_PACKAGE_NAME ${KV_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "kVenTRZ")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME ${KV_PACKAGE_NAME}_${PROJECT_VERSION}_${kv_architecture})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "payroll reports with Excel export")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${KV_PACKAGING_DIR}/description.txt)
set(CPACK_PACKAGE_CONTACT "${KV_PACKAGE_MAINTAINER}")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX "/")
# The archive holds the same tree as the package (opt/, usr/), without a folder around it.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${kv_architecture})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KV_PACKAGE_MAINTAINER}")
# The libraries the program links are found by dpkg-shlibdeps. Two needs it cannot see: Qt loads
# its platform plugins (xcb, offscreen) at run time, and postinst creates the group with addgroup.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "adduser, qt6-qpa-plugins")
# postinst creates the group; postrm removes the administrator's settings file on purge.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${KV_PACKAGING_DIR}/postinst ${KV_PACKAGING_DIR}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
