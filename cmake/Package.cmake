# The Debian package: cpack -G DEB in a build tree (scripts/package.sh builds and checks it)
# makes tarvik_<version>_<architecture>.deb of what cmake --install puts under /usr.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvik)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the Tarvik developers")
set(CPACK_PACKAGE_CONTACT "Tarvik developers <tarvik@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tentacle skinned on its bones, an OpenGL demo")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

# tarvik_1.0.0_amd64.deb: Debian's own file name, without a revision.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
# CPack puts the summary first and indents these lines below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tarvik shows a procedurally made tentacle bound to a chain of bones with
quadratic B-spline weights. Every frame the bones bend with a sine of time,
and the processor skins the mesh again: it blends the bones' transforms,
moves the vertices and works out the normals from the skinned faces. Keys,
the mouse and a live panel change the shape, the display and the view.")
# The libraries' packages as dpkg-shlibdeps finds them for the program.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The GL driver is loaded at run time, so no library names it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")

include(CPack)
