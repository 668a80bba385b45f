# GoogleTest from Debian's sources, built with the same compiler as the code under test, and the
# warning flags of the test programs that use it.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
if(MINGW_THREAD_MODEL STREQUAL "win32")
  # The shipped compiler's standard library has no std::mutex: GoogleTest's port settings for it.
  target_include_directories(gtest BEFORE PUBLIC ${PROJECT_SOURCE_DIR}/tests/gtest-win32)
endif()
# -Warray-bounds and -Wstringop-overread misfire on GCC 12 at -O3 inside the standard library.
set(test_warnings ${project_warnings})
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND test_warnings -Wno-array-bounds -Wno-stringop-overread)
endif()
# A test program's CTest entry that passes only when the program ran to its end
# (tests/run_gtest.py): a GoogleTest program must report every test that it lists for the same
# arguments; with CLOSING_LINE, another program must end on that line. Either must end with
# status 0. A Windows program runs through the cross-compiling emulator (Wine).
function(add_test_program_entry name target)
  cmake_parse_arguments(PARSE_ARGV 2 entry "" "CLOSING_LINE" "")
  find_package(Python3 COMPONENTS Interpreter REQUIRED)
  set(closing)
  if(entry_CLOSING_LINE)
    set(closing --closing-line ${entry_CLOSING_LINE})
  endif()
  add_test(NAME ${name}
           COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/run_gtest.py ${closing}
                   ${CMAKE_CROSSCOMPILING_EMULATOR} -- $<TARGET_FILE:${target}> ${entry_UNPARSED_ARGUMENTS})
endfunction()
