# Installation: the header, the shared library with a versioned SONAME, the
# tool, a pkg-config file and a CMake package, all under GNUInstallDirs and
# relocatable (every installed path is relative to the installed tree).
# Also the Python package's native part, as the component `python` that only
# the Python build installs (into its own build tree).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# libcorvalt.so -> libcorvalt.so.1 -> libcorvalt.so.1.x.y: hosts bind to the
# major version, which changes only when the C interface breaks.
set_target_properties(corvalt PROPERTIES
  VERSION ${PROJECT_VERSION}
  SOVERSION ${PROJECT_VERSION_MAJOR})
target_include_directories(corvalt INTERFACE
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/api>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)

install(TARGETS corvalt EXPORT corvalt-targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
          COMPONENT runtime NAMELINK_COMPONENT development)
install(FILES ${PROJECT_SOURCE_DIR}/api/corvalt.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
if(TARGET corvalt_tool)
  install(TARGETS corvalt_tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
          COMPONENT runtime)
endif()

# pkg-config: the prefix is found from the .pc file's own place.
file(RELATIVE_PATH CORVALT_PC_TO_PREFIX
     "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
string(REGEX REPLACE "/$" "" CORVALT_PC_TO_PREFIX "${CORVALT_PC_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/corvalt.pc.in
               ${PROJECT_BINARY_DIR}/corvalt.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/corvalt.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)

# CMake package: find_package(corvalt) gives the target corvalt::corvalt.
set(CORVALT_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/corvalt)
install(EXPORT corvalt-targets NAMESPACE corvalt::
        DESTINATION ${CORVALT_CMAKE_DIR} COMPONENT development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/corvalt-config.cmake.in
  ${PROJECT_BINARY_DIR}/corvalt-config.cmake
  INSTALL_DESTINATION ${CORVALT_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/corvalt-config-version.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/corvalt-config.cmake
              ${PROJECT_BINARY_DIR}/corvalt-config-version.cmake
        DESTINATION ${CORVALT_CMAKE_DIR} COMPONENT development)

# The Python package's native part, placed into the package directory by
# python/setup.py through `cmake --install <build> --component python
# --prefix <package root>`; never part of a plain install or the .deb.
# It is the extension module where the package has one, else the shared
# library, which the package loads by path under its unversioned name.
if(TARGET corvalt_native)
  install(TARGETS corvalt_native LIBRARY DESTINATION corvalt
          COMPONENT python EXCLUDE_FROM_ALL)
  add_custom_target(corvalt_python_native DEPENDS corvalt_native)
else()
  install(FILES $<TARGET_FILE:corvalt> DESTINATION corvalt
          RENAME libcorvalt.so COMPONENT python EXCLUDE_FROM_ALL)
  add_custom_target(corvalt_python_native DEPENDS corvalt)
endif()
