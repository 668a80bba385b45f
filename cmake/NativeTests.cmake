# Native (Linux host) build of the portable code and its quick tests.
if(BUILD_TESTING)
  enable_testing()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  include(GoogleTest)
  file(GLOB portable_test_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/portable/*.cpp)
  add_executable(portable_tests ${portable_test_sources})
  target_link_libraries(portable_tests PRIVATE portable gtest_main)
  # -Warray-bounds misfires on GCC 12 inside the standard library, as in tests/CMakeLists.txt.
  target_compile_options(portable_tests PRIVATE ${project_warnings} -Wno-array-bounds -Wno-stringop-overread)
  gtest_discover_tests(portable_tests)
endif()
