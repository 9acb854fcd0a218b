# The Windows package: outflow-<version>-windows-x86_64.zip with the program, its short
# README in Slovak and English, and the licence, all at the top of the archive, with the
# SHA-256 of the zip beside it. The README starts with a UTF-8 byte order mark, by which
# Notepad before Windows 10 tells UTF-8 from the ANSI code page, and has CR LF line ends.
# Files go in with one fixed time and in a fixed order, so that the same tree always gives the
# same bytes.

set(OUTFLOW_WINDOWS_PACKAGE outflow-${PROJECT_VERSION}-windows-x86_64.zip)
set(staging ${CMAKE_BINARY_DIR}/package-files)
configure_file(${PROJECT_SOURCE_DIR}/packaging/README-windows.txt.in
               ${staging}/README-windows.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${staging}/LICENSE.txt COPYONLY)

add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/${OUTFLOW_WINDOWS_PACKAGE}
         ${CMAKE_BINARY_DIR}/${OUTFLOW_WINDOWS_PACKAGE}.sha256
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:outflow> ${staging}/outflow.exe
  COMMAND touch -d 2000-01-01T00:00:00Z ${staging}/outflow.exe ${staging}/README-windows.txt
          ${staging}/LICENSE.txt
  COMMAND ${CMAKE_COMMAND} -E rm -f ${CMAKE_BINARY_DIR}/${OUTFLOW_WINDOWS_PACKAGE}
  COMMAND cd ${staging} && TZ=UTC zip -X -q ${CMAKE_BINARY_DIR}/${OUTFLOW_WINDOWS_PACKAGE}
          outflow.exe README-windows.txt LICENSE.txt
  COMMAND cd ${CMAKE_BINARY_DIR} && sha256sum ${OUTFLOW_WINDOWS_PACKAGE}
          > ${OUTFLOW_WINDOWS_PACKAGE}.sha256
  DEPENDS outflow ${staging}/README-windows.txt ${staging}/LICENSE.txt
  COMMENT "Packing ${OUTFLOW_WINDOWS_PACKAGE}"
  VERBATIM)
add_custom_target(windows_package DEPENDS ${CMAKE_BINARY_DIR}/${OUTFLOW_WINDOWS_PACKAGE})
