# cmake --install: the programs in bin/, their manual pages in
# share/man/man1/ (man/CMakeLists.txt), the README, the benchmarks and the
# examples in share/doc/povtools/. The Debian package (cpack -G DEB) holds
# the same files under /usr, its dependencies read off the linked libraries.
install(TARGETS korven pelvar merivox RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(DIRECTORY bench/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/bench USE_SOURCE_PERMISSIONS)
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples USE_SOURCE_PERMISSIONS)

set(CPACK_PACKAGE_NAME povtools)
set(CPACK_PACKAGE_VENDOR "povtools")
set(CPACK_PACKAGE_CONTACT "povtools maintainers <povtools@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "PELVAR strips a modeller-exported POV-Ray scene into a RAW triangle file; \
MERIVOX converts RAW and mesh files into optimized POV-Ray scenes (smooth triangles, \
nested bounding boxes); KORVEN writes one POV-Ray scene per frame of an animation.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# Depends from the libraries the programs link (libassimp5 when built with
# assimp, libstdc++6, libc6, ...), as dpkg-shlibdeps reads them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "povray, povray-includes")
set(CPACK_GENERATOR DEB)
include(CPack)
