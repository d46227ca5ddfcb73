# The Debian package, laid out the way Debian lays out games; `bash
# scripts/package.sh` builds it with CPack:
#   /usr/games/brimvolley                  the command: starts the game from
#                                          a folder one level below its assets
#   /usr/lib/games/brimvolley/brimvolley   the game itself
#   /usr/share/games/brimvolley/           shader/, texture/, sound/; the
#                                          font links to fonts-dejavu-core's
#   /usr/share/applications/brimvolley.desktop, the icon in the hicolor theme
#   /usr/share/man/man6/brimvolley.6.gz    made from what --help says
#   /usr/share/doc/brimvolley/             copyright, changelog.gz
# The package's dependencies come from its binaries (dpkg-shlibdeps), but
# for the font package, which no binary links.

set(BRIMVOLLEY_PACKAGE_PREFIX /usr)
set(BRIMVOLLEY_PACKAGE_ASSETS ${BRIMVOLLEY_PACKAGE_PREFIX}/share/games/brimvolley)
set(BRIMVOLLEY_PACKAGE_GAME ${BRIMVOLLEY_PACKAGE_PREFIX}/lib/games/brimvolley/brimvolley)
set(BRIMVOLLEY_FONT_PACKAGE fonts-dejavu-core)
set(BRIMVOLLEY_SYSTEM_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
set(package_build ${PROJECT_BINARY_DIR}/package)

# The changelog's latest entry must name this version.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^brimvolley \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog: its first entry must be for version ${PROJECT_VERSION}")
endif()

configure_file(packaging/brimvolley.in ${package_build}/brimvolley @ONLY)
# The font: a relative link into the font package (it may dangle in the build tree).
file(RELATIVE_PATH font_link ${BRIMVOLLEY_PACKAGE_ASSETS}/texture/fonts ${BRIMVOLLEY_SYSTEM_FONT})
file(CREATE_LINK ${font_link} ${package_build}/DejaVuSans-Bold.ttf SYMBOLIC)

add_custom_command(
  OUTPUT ${package_build}/brimvolley.6 ${package_build}/brimvolley.6.gz
  COMMAND make_manual ${package_build}/brimvolley.6 ${BRIMVOLLEY_PACKAGE_ASSETS}
  COMMAND gzip -9nkf ${package_build}/brimvolley.6
  DEPENDS make_manual
  COMMENT "Manual page brimvolley.6"
  VERBATIM)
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
  DEPENDS ${package_build}/brimvolley.6.gz ${package_build}/changelog.gz ${package_build}/icons.stamp)

install(TARGETS brimvolley RUNTIME DESTINATION lib/games/brimvolley)
install(PROGRAMS ${package_build}/brimvolley DESTINATION games)
install(DIRECTORY shader sound DESTINATION share/games/brimvolley)
install(DIRECTORY texture DESTINATION share/games/brimvolley REGEX "/fonts$" EXCLUDE)
install(FILES ${package_build}/DejaVuSans-Bold.ttf DESTINATION share/games/brimvolley/texture/fonts)
install(FILES packaging/brimvolley.desktop DESTINATION share/applications)
install(DIRECTORY ${package_build}/icons/ DESTINATION share/icons/hicolor)
install(FILES ${package_build}/brimvolley.6.gz DESTINATION share/man/man6)
install(FILES packaging/copyright ${package_build}/changelog.gz DESTINATION share/doc/brimvolley)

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
