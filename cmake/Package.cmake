# The Debian package, laid out the way Debian lays out games; `bash
# scripts/package.sh` builds it with CPack. Every path follows the install
# prefix (/usr for the package; `cmake --install build --prefix /usr/local`
# or any other gives the same layout there):
#   PREFIX/games/brimvolley                the command: starts the game from
#                                          a folder one level below its assets
#   PREFIX/lib/games/brimvolley/brimvolley the game itself
#   PREFIX/share/games/brimvolley/         shader/, texture/, sound/; the
#                                          font links to fonts-dejavu-core's
#   PREFIX/share/applications/brimvolley.desktop, the icon in the hicolor theme
#   PREFIX/share/man/man6/brimvolley.6.gz  made from what --help says
#   PREFIX/share/doc/brimvolley/           copyright, changelog.gz
# The command, the font's link, the desktop entry and the manual page name
# the prefix, so they are made when installing, for the prefix installed to.
# The package's dependencies come from its binaries (dpkg-shlibdeps), but
# for the font package, which no binary links.

set(BRIMVOLLEY_PACKAGE_PREFIX /usr)
set(BRIMVOLLEY_FONT_PACKAGE fonts-dejavu-core)
set(BRIMVOLLEY_SYSTEM_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
set(package_build ${PROJECT_BINARY_DIR}/package)

# The changelog's latest entry must name this version.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^brimvolley \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog: its first entry must be for version ${PROJECT_VERSION}")
endif()


add_custom_command(
  OUTPUT ${package_build}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/changelog ${package_build}/changelog
  COMMAND gzip -9nf ${package_build}/changelog
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
  VERBATIM)
add_custom_command(
  OUTPUT ${package_build}/icons.stamp
  COMMAND make_icon ${package_build}/icons
  COMMAND ${CMAKE_COMMAND} -E touch ${package_build}/icons.stamp
  DEPENDS make_icon
  COMMENT "Icons"
  VERBATIM)
add_custom_target(brimvolley_package_files ALL
  DEPENDS ${package_build}/changelog.gz ${package_build}/icons.stamp make_manual)

install(TARGETS brimvolley RUNTIME DESTINATION lib/games/brimvolley)
install(DIRECTORY shader sound DESTINATION share/games/brimvolley)
install(DIRECTORY texture DESTINATION share/games/brimvolley REGEX "/fonts$" EXCLUDE)
install(DIRECTORY ${package_build}/icons/ DESTINATION share/icons/hicolor)
install(FILES packaging/copyright ${package_build}/changelog.gz DESTINATION share/doc/brimvolley)
# What names the prefix: made for the prefix being installed to
# (cmake/InstallForPrefix.cmake).
install(CODE "
  set(BRIMVOLLEY_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\")
  set(BRIMVOLLEY_MAKE_MANUAL \"$<TARGET_FILE:make_manual>\")
  set(BRIMVOLLEY_SYSTEM_FONT \"${BRIMVOLLEY_SYSTEM_FONT}\")
  set(BRIMVOLLEY_STAGING \"${package_build}/installed\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/InstallForPrefix.cmake\")")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brimvolley)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${BRIMVOLLEY_PACKAGE_PREFIX})
set(CPACK_PACKAGE_CONTACT "Brimvolley maintainers <maintainers@users.noreply.c-seed-5615b9c1.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tank artillery game for two players taking turns")
set(CPACK_PACKAGE_DESCRIPTION "Two tanks stand on hilly ground beside a lake. In its turn a tank drives,
turns its hull and turret and raises its gun, then fires one shell on a
ballistic curve; the last tank alive wins. Two players share one keyboard
or pass gamepads, or one plays against the computer.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS ${BRIMVOLLEY_FONT_PACKAGE})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
include(CPack)
