# The Debian package, built by scripts/package (cpack in a build configured with the
# prefix /usr). Its dependencies are read from the built binaries by dpkg-shlibdeps.
set(PATCHDESK_PACKAGE_CONTACT "PatchDesk developers <patchdesk@example.com>" CACHE STRING
    "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME patchdesk)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${PATCHDESK_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "set-up tool for DMX-over-Ethernet lighting nodes and switches")
# Lines as Debian shows them: under 80 columns, "." for an empty line.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "PatchDesk finds the LinkRay DMX-over-Ethernet nodes and Brio-NET Ethernet"
  "switches on every IPv4 subnet of the computer, draws each one as its front and"
  "back panel, and changes its DMX ports, IP settings, switch ports, name and lock"
  "when you click on that picture. It needs no root: it uses UDP ports 6454, 6464"
  "and 6517."
  "."
  "patchdesk-devsim plays a rack of simulated devices in a private network"
  "namespace, for practice and tests without hardware; an example rack is"
  "included.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.example.com/patchdesk")
# patchdesk-devsim --manage-addresses and a lab of network namespaces use ip.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS iproute2)

include(CPack)
