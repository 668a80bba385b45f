# The disc: a staged disc folder with the disc's root as it ships, and an ISO 9660 + Joliet image
# of that folder.
#
#   disc        stages <build>/disc/: launcher.exe, Click.dat and autorun.inf
#   disc-image  writes <build>/zelko97.iso from that folder (needs xorriso)
#
# Every build defines both for its own launcher.exe: the i686 build's image is the one that
# ships; the x86_64 build's image is the one the tests start under Wine. Neither is part of the
# default build.
#
# The names stand at the disc's root as they are, in the Joliet tree that Windows 95 and later
# read, and as 8.3 capitals (LAUNCHER.EXE, CLICK.DAT, AUTORUN.INF) in the ISO 9660 level 1 tree
# that any CD-ROM driver reads. Windows matches names without regard to case, so "Click.dat" is
# found either way.

set(DISC_DIR ${CMAKE_BINARY_DIR}/disc)
set(DISC_IMAGE ${CMAKE_BINARY_DIR}/zelko97.iso)
# ISO 9660 d-characters only (A-Z, 0-9, _); Joliet keeps 16 of them, ISO 9660 up to 32.
set(DISC_VOLUME_ID ZELKO97)
set(DISC_PUBLISHER "Zelko & Kolm")

# The autorun file with the CR LF line ends of a DOS text file; configure_file follows changes.
configure_file(${PROJECT_SOURCE_DIR}/resources/autorun.inf ${CMAKE_BINARY_DIR}/autorun.inf
               @ONLY NEWLINE_STYLE CRLF)

set(disc_files ${DISC_DIR}/launcher.exe ${DISC_DIR}/Click.dat ${DISC_DIR}/autorun.inf)
# The folder is made afresh each time, so that nothing left from an earlier build reaches the image.
add_custom_command(
  OUTPUT ${disc_files}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${DISC_DIR}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${DISC_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:launcher> ${DISC_DIR}/launcher.exe
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/resources/Click.dat ${DISC_DIR}/Click.dat
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/autorun.inf ${DISC_DIR}/autorun.inf
  DEPENDS launcher ${PROJECT_SOURCE_DIR}/resources/Click.dat ${CMAKE_BINARY_DIR}/autorun.inf
  COMMENT "Staging the disc folder disc/"
  VERBATIM)
add_custom_target(disc DEPENDS ${disc_files})

find_program(XORRISO xorriso)
if(XORRISO)
  # -iso-level 1: 8.3 names in capitals; -J: the Joliet tree with the names as they stand;
  # --norock: no Rock Ridge, which Windows does not read. Every date of the image is the build's
  # time stamp (SourceDate.cmake), not the time of the build: the volume's creation and
  # modification dates (its expiry and effective dates stay unset), and every file's and folder's
  # dates. The file order is the names' order: the same sources give the same image.
  add_custom_command(
    OUTPUT ${DISC_IMAGE}
    COMMAND ${XORRISO} -as mkisofs -quiet -iso-level 1 -J --norock -V ${DISC_VOLUME_ID}
            -publisher ${DISC_PUBLISHER} --modification-date=${SOURCE_DATE_DIGITS}00
            --set_all_file_dates =${SOURCE_DATE_EPOCH} -o ${DISC_IMAGE} ${DISC_DIR}
    DEPENDS ${disc_files}
    COMMENT "Writing the disc image zelko97.iso"
    VERBATIM)
  add_custom_target(disc-image DEPENDS ${DISC_IMAGE})
else()
  add_custom_target(disc-image
    COMMAND ${CMAKE_COMMAND} -E echo
            "disc-image needs xorriso: install it (tools/install-deps.sh) and configure again."
    COMMAND ${CMAKE_COMMAND} -E false
    VERBATIM)
endif()
