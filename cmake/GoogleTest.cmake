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
