# The one time that the build writes into what it ships, so that the same commit builds the same
# bytes in any folder at any time: SOURCE_DATE_EPOCH (seconds since 1970, UTC), the convention of
# reproducible builds. Taken, in this order, from
#   - the environment's SOURCE_DATE_EPOCH when configuring;
#   - the time of the checked-out commit (git log -1 --format=%ct), when the sources are the top of
#     a git work tree; a new commit or checkout configures again, so the time follows it;
#   - a fixed time otherwise (sources exported without git): 1997-01-01 00:00:00 UTC.
# It dates the PE header of launcher.exe (ld takes SOURCE_DATE_EPOCH from its environment, and the
# header's checksum covers it) and the disc image's volume and file dates (Disc.cmake). The
# resources carry no time: windres writes a zero time stamp in their directory.

set(SOURCE_DATE_EPOCH_FALLBACK 852076800)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
  set(source_date_from "environment")
else()
  set(SOURCE_DATE_EPOCH "")
  find_program(GIT_PROGRAM git)
  if(GIT_PROGRAM)
    # Only the sources' own work tree: an export unpacked inside another repository is no checkout.
    execute_process(COMMAND ${GIT_PROGRAM} rev-parse --show-toplevel --absolute-git-dir
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE git_dirs OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE git_status ERROR_QUIET)
    if(git_status EQUAL 0)
      string(REPLACE "\n" ";" git_dirs "${git_dirs}")
      list(GET git_dirs 0 git_top)
      list(GET git_dirs 1 git_dir)
      file(REAL_PATH "${git_top}" git_top)
      file(REAL_PATH "${PROJECT_SOURCE_DIR}" source_top)
      if(git_top STREQUAL source_top)
        execute_process(COMMAND ${GIT_PROGRAM} log -1 --format=%ct
                        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                        OUTPUT_VARIABLE SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        set(source_date_from "commit")
        # HEAD's log grows with every commit, checkout and reset of this work tree.
        foreach(head_file ${git_dir}/HEAD ${git_dir}/logs/HEAD)
          if(EXISTS ${head_file})
            set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${head_file})
          endif()
        endforeach()
      endif()
    endif()
  endif()
  if(NOT SOURCE_DATE_EPOCH)
    set(SOURCE_DATE_EPOCH ${SOURCE_DATE_EPOCH_FALLBACK})
    set(source_date_from "fixed")
  endif()
endif()
if(NOT SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH '${SOURCE_DATE_EPOCH}' is not a count of seconds since 1970")
endif()
# The same time as text, UTC: CMake's TIMESTAMP reads the environment's SOURCE_DATE_EPOCH.
set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${SOURCE_DATE_EPOCH})
string(TIMESTAMP SOURCE_DATE "%Y-%m-%d %H:%M:%S UTC" UTC)
string(TIMESTAMP SOURCE_DATE_DIGITS "%Y%m%d%H%M%S" UTC)
if(NOT saved_epoch STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
else()
  unset(ENV{SOURCE_DATE_EPOCH})
endif()
message(STATUS "Build time stamps: ${SOURCE_DATE} (SOURCE_DATE_EPOCH ${SOURCE_DATE_EPOCH}, from ${source_date_from})")
# The time and where it came from, for the test that builds the same sources again elsewhere.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/source-date-epoch.txt
     CONTENT "${SOURCE_DATE_EPOCH}\n${source_date_from}\n")

# Nothing of the build folder's or the source folder's path goes into the objects (__FILE__, debug
# information): a build elsewhere gives the same bytes.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/= -ffile-prefix-map=${CMAKE_BINARY_DIR}/=)
