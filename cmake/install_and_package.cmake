# What `cmake --install` lays out (the program, its manual page, README and LICENSE) and the
# Debian package that CPack builds from the same rules, with the two files only a Debian
# package carries: copyright and changelog.gz.

include(GNUInstallDirs)

set(OUTFLOW_MAINTAINER "" CACHE STRING
    "The package's maintainer, as \"Name <address>\"; empty: the packager's own")
# Whoever builds the package maintains it, unless they name someone else.
set(OUTFLOW_PACKAGE_MAINTAINER "${OUTFLOW_MAINTAINER}")
if(NOT OUTFLOW_PACKAGE_MAINTAINER)
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/packager-identity.sh
                  OUTPUT_VARIABLE OUTFLOW_PACKAGE_MAINTAINER OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
endif()

# Compressed as Debian compresses documentation: best compression, no name or time stamp in
# the header, so that the same page always gives the same bytes.
function(outflow_gzip_copy template output)
  set(plain ${CMAKE_CURRENT_BINARY_DIR}/${output})
  configure_file(${template} ${plain} @ONLY)
  add_custom_command(OUTPUT ${plain}.gz COMMAND gzip -9n -k -f ${plain} DEPENDS ${plain}
                     COMMENT "Compressing ${output}" VERBATIM)
  add_custom_target(${output}_gz ALL DEPENDS ${plain}.gz)
endfunction()

outflow_gzip_copy(${PROJECT_SOURCE_DIR}/man/outflow.1.in outflow.1)
outflow_gzip_copy(${PROJECT_SOURCE_DIR}/packaging/changelog.in changelog)

install(TARGETS outflow RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/outflow.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT program)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT program)
# Debian's own names for the licence and the history; a plain install has LICENSE.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME outflow)
set(CPACK_PACKAGE_VENDOR "the outflow authors")
set(CPACK_PACKAGE_CONTACT "${OUTFLOW_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${OUTFLOW_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "teaching program: Bernoulli's equation for a draining tank")
# CPack puts the summary first and indents these lines by one blank; "." is an empty line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A small interactive teaching program for a colour text terminal. The user
types the height H of the liquid above the outlet of a draining tank, and the
program shows the outflow velocity V = sqrt(2 g H) beside a drawing of the
tank, piece by piece, in colour.
.
All its texts are Slovak. It needs a terminal of 80 columns and 25 rows.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# One package from both components, so that the Debian files come along.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL program debian)
include(CPack)
