# Runs while installing (cmake --install, or CPack for the package): makes the
# files that name the install prefix for the prefix being installed to, and
# installs them. Set by the caller: BRIMVOLLEY_SOURCE_DIR, BRIMVOLLEY_MAKE_MANUAL,
# BRIMVOLLEY_SYSTEM_FONT (the font package's file) and BRIMVOLLEY_STAGING (a
# scratch folder in the build tree).
set(prefix "${CMAKE_INSTALL_PREFIX}")
set(assets "${prefix}/share/games/brimvolley")
set(staging "${BRIMVOLLEY_STAGING}")
file(REMOVE_RECURSE "${staging}")
file(MAKE_DIRECTORY "${staging}")

# The command.
set(BRIMVOLLEY_ASSETS "${assets}")
set(BRIMVOLLEY_GAME "${prefix}/lib/games/brimvolley/brimvolley")
configure_file("${BRIMVOLLEY_SOURCE_DIR}/packaging/brimvolley.in" "${staging}/brimvolley" @ONLY)
file(INSTALL "${staging}/brimvolley" DESTINATION "${prefix}/games"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The desktop entry starts the command by its absolute path: not every
# desktop has PREFIX/games on its PATH.
set(BRIMVOLLEY_COMMAND "${prefix}/games/brimvolley")
configure_file("${BRIMVOLLEY_SOURCE_DIR}/packaging/brimvolley.desktop.in" "${staging}/brimvolley.desktop" @ONLY)
file(INSTALL "${staging}/brimvolley.desktop" DESTINATION "${prefix}/share/applications")

# The font: a link into the font package, relative where both lie under /usr
# (as Debian wants within one top-level folder), else absolute.
string(FIND "${assets}/" "/usr/" underUsr)
if(underUsr EQUAL 0)
  file(RELATIVE_PATH font_link "${assets}/texture/fonts" "${BRIMVOLLEY_SYSTEM_FONT}")
else()
  set(font_link "${BRIMVOLLEY_SYSTEM_FONT}")
endif()
file(CREATE_LINK "${font_link}" "${staging}/DejaVuSans-Bold.ttf" SYMBOLIC)
file(INSTALL "${staging}/DejaVuSans-Bold.ttf" DESTINATION "${assets}/texture/fonts")

# The manual page, naming the assets where they are.
execute_process(COMMAND "${BRIMVOLLEY_MAKE_MANUAL}" "${staging}/brimvolley.6" "${assets}" RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "make_manual failed")
endif()
execute_process(COMMAND gzip -9n "${staging}/brimvolley.6" RESULT_VARIABLE zipped)
if(NOT zipped EQUAL 0)
  message(FATAL_ERROR "gzip failed on the manual page")
endif()
file(INSTALL "${staging}/brimvolley.6.gz" DESTINATION "${prefix}/share/man/man6")
