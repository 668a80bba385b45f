# The disc: a staged disc folder with the disc's root as it ships, and an ISO 9660 + Joliet image
# of that folder.
#
#   disc        stages <build>/disc/: launcher.exe, Click.dat and autorun.inf
#   disc-image  writes <build>/zelko97.iso from that folder (tools/disc-image.sh; needs xorriso)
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
  # tools/disc-image.sh holds the image's recipe (names, label, dates), which the signed release
  # shares; every date in it is the build's time stamp (SourceDate.cmake).
  add_custom_command(
    OUTPUT ${DISC_IMAGE}
    COMMAND bash ${PROJECT_SOURCE_DIR}/tools/disc-image.sh ${DISC_DIR} ${DISC_IMAGE} ${SOURCE_DATE_EPOCH}
    DEPENDS ${disc_files} ${PROJECT_SOURCE_DIR}/tools/disc-image.sh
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
