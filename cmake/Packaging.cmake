# A Debian package of the library, its header and the tool:
#   cpack -G DEB --config <build>/CPackConfig.cmake
# gives corvalt_<version>_<arch>.deb; its dependencies come from the shared
# libraries that the installed files link (dpkg-shlibdeps).
set(CPACK_PACKAGE_NAME corvalt)
set(CPACK_PACKAGE_VENDOR "corvalt developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "reader of PQDIF (IEEE 1159.3) power-quality files")
set(CPACK_PACKAGE_DESCRIPTION
    "libcorvalt.so reads power-quality files in the PQDIF format and hands \
their records, observations, channels and series to host programs through \
a flat C interface (corvalt.h); the tool corvalt lists, shows, exports and \
checks such files.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "corvalt developers <corvalt@localhost>"
    CACHE STRING "Maintainer of the Debian package")
# Debian ships stripped binaries (no build paths in them either).
set(CPACK_STRIP_FILES ON)
# The Python component is installed only by the Python build.
set(CPACK_COMPONENTS_ALL runtime development)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A shlibs file for libcorvalt.so.1 and the ldconfig trigger.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")

include(CPack)
