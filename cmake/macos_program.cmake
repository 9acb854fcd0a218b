# The program for one macOS architecture, linked against the system's libiconv through the
# stub kept in the tree (Zig carries stubs for libSystem alone), stripped, and its manual page
# beside it: what make macos joins into the universal file and make macos-package packs.
target_link_libraries(outflow PRIVATE ${PROJECT_SOURCE_DIR}/packaging/macos/libiconv.tbd)
target_link_options(outflow PRIVATE -s)
configure_file(${PROJECT_SOURCE_DIR}/man/outflow.1.in ${CMAKE_BINARY_DIR}/outflow.1 @ONLY)
