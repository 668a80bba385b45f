# Native (Linux host) build of the portable code: its quick tests, and with FUZZING (the "fuzz"
# preset: clang with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer) the fuzz targets
# with a short smoke run of each as a test.
option(FUZZING "Build the fuzz targets (needs clang)" OFF)
if(FUZZING)
  set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(portable PUBLIC ${sanitizers})
  target_link_options(portable PUBLIC ${sanitizers})
  # The readers under test carry libFuzzer's coverage hooks, or it sees only the harnesses' few
  # edges and mutates blind. No libFuzzer runtime comes with it: the programs that link the library
  # without being fuzz targets (the tests, the packer) get the hooks' empty defaults from the
  # sanitizer runtime.
  target_compile_options(portable PRIVATE -fsanitize=fuzzer-no-link)
  # The same library for 32-bit x86 (-m32), for the fuzz targets built for it too: there the
  # decoder's checksum and the up filter add 4-byte words in place of 8-byte ones, as in the
  # shipped program. It needs the 32-bit C and C++ libraries and zlib (tools/install-deps.sh
  # installs them) and a kernel that runs 32-bit programs: without them the 32-bit targets are
  # left out, and the configure step says so.
  include(CheckCXXSourceRuns)
  set(CMAKE_REQUIRED_FLAGS -m32)
  set(CMAKE_REQUIRED_LIBRARIES z)
  check_cxx_source_runs("#include <zlib.h>
                         int main() { return sizeof(void*) == 4 && zlibVersion()[0] ? 0 : 1; }" FUZZ_M32_RUNS)
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_LIBRARIES)
  if(FUZZ_M32_RUNS)
    add_library(portable_m32 STATIC ${portable_sources})
    target_include_directories(portable_m32 PUBLIC classlib)
    target_compile_options(portable_m32 PUBLIC -m32 ${sanitizers} PRIVATE -fsanitize=fuzzer-no-link ${project_warnings})
    target_link_options(portable_m32 PUBLIC -m32 ${sanitizers})
    target_link_libraries(portable_m32 PUBLIC z)
  else()
    message(WARNING "No 32-bit fuzz targets: a -m32 program with zlib does not build or run here "
                    "(tools/install-deps.sh installs libc6-dev-i386, lib32stdc++-12-dev and lib32z1-dev)")
  endif()
endif()

if(BUILD_TESTING)
  enable_testing()
  include(${PROJECT_SOURCE_DIR}/cmake/GoogleTest.cmake)
  file(GLOB portable_test_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/portable/*.cpp)
  add_executable(portable_tests ${portable_test_sources})
  target_include_directories(portable_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/portable ${PROJECT_SOURCE_DIR}/launcher)
  target_link_libraries(portable_tests PRIVATE picturepacker gtest_main)
  target_compile_options(portable_tests PRIVATE ${test_warnings})
  add_test_program_entry(portable_tests portable_tests --gtest_brief=1)
endif()

if(FUZZING)
  # Each target: seeds from the real resources, the corpus kept from longer runs
  # (tests/fuzz-corpus/<dir>/) and the regression cases (tests/fuzz-regressions/<dir>/); new finds
  # go to build/fuzz/corpus/<target>/. Its command line but the length of the run goes, one line a
  # target, into fuzz-runs.txt too, which tools/fuzz.sh runs for as long as it is asked: the flags
  # are written here only. The kept corpus is the line's second word, where tools/fuzz.sh --keep
  # merges the finds.
  # The smoke run fails unless it reaches more edges than the harness's own source holds
  # (fuzz/smoke_run.py counts them in its object file), so a build whose library under test has
  # lost its coverage instrumentation fails the tests.
  set(FUZZ_SMOKE_SECONDS 20 CACHE STRING "Length of each fuzz target's smoke run in the tests")
  set(fuzz_runs "")
  # add_fuzz_target(NAME SOURCE DIR MAX_LEN [LIBRARY]): LIBRARY is the one under test, portable
  # unless given (portable_m32 for a 32-bit build).
  function(add_fuzz_target name source dir max_len)
    set(library portable)
    if(ARGC GREATER 4)
      set(library ${ARGV4})
    endif()
    add_executable(${name} ${source})
    # zlib: the targets hold the decoder's results against zlib's own inflate and deflate.
    target_link_libraries(${name} PRIVATE ${library} z)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set(corpus ${CMAKE_BINARY_DIR}/corpus/${name})
    file(MAKE_DIRECTORY ${corpus})
    string(REGEX REPLACE "_m32$" "" seeds ${name})  # a 32-bit build's seeds are its 64-bit twin's
    set(run ${corpus} ${PROJECT_SOURCE_DIR}/tests/fuzz-corpus/${dir} ${CMAKE_BINARY_DIR}/seeds/${seeds}
            ${PROJECT_SOURCE_DIR}/tests/fuzz-regressions/${dir}
            -max_len=${max_len} -timeout=10 -rss_limit_mb=1024 -print_final_stats=1)
    add_test(NAME fuzz.${name}
             COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/fuzz/smoke_run.py $<TARGET_OBJECTS:${name}>
                     $<TARGET_FILE:${name}> ${run} -max_total_time=${FUZZ_SMOKE_SECONDS})
    list(JOIN run " " line)
    set(fuzz_runs "${fuzz_runs}${CMAKE_BINARY_DIR}/${name} ${line}\n" PARENT_SCOPE)
  endfunction()
  find_package(Python3 COMPONENTS Interpreter REQUIRED)
  add_fuzz_target(fuzz_layout_text ${PROJECT_SOURCE_DIR}/fuzz/FuzzLayoutText.cpp layout 16384)
  add_fuzz_target(fuzz_bmp ${PROJECT_SOURCE_DIR}/fuzz/FuzzBmp.cpp bmp 65536)
  add_fuzz_target(fuzz_packed_bmp ${PROJECT_SOURCE_DIR}/fuzz/FuzzPackedBmp.cpp packed 65536)
  add_fuzz_target(fuzz_inflate ${PROJECT_SOURCE_DIR}/fuzz/FuzzInflate.cpp inflate 65536)
  add_fuzz_target(fuzz_deflate_round_trip ${PROJECT_SOURCE_DIR}/fuzz/FuzzDeflateRoundTrip.cpp deflate 65536)
  # The targets over the decoder and the row filters again for 32-bit x86, from the same inputs.
  if(FUZZ_M32_RUNS)
    add_fuzz_target(fuzz_packed_bmp_m32 ${PROJECT_SOURCE_DIR}/fuzz/FuzzPackedBmp.cpp packed 65536 portable_m32)
    add_fuzz_target(fuzz_inflate_m32 ${PROJECT_SOURCE_DIR}/fuzz/FuzzInflate.cpp inflate 65536 portable_m32)
    add_fuzz_target(fuzz_deflate_round_trip_m32 ${PROJECT_SOURCE_DIR}/fuzz/FuzzDeflateRoundTrip.cpp deflate 65536
                    portable_m32)
  endif()
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/fuzz-runs.txt CONTENT "${fuzz_runs}")
  # Its seeds: the glyphs packed as the program stores them, by the packer built here.
  add_executable(packbmp ${PROJECT_SOURCE_DIR}/tools/packbmp.cpp)
  target_link_libraries(packbmp PRIVATE picturepacker)
  file(GLOB seed_glyphs ${PROJECT_SOURCE_DIR}/resources/glyph-*.bmp)
  set(packed_seeds)
  foreach(glyph ${seed_glyphs})
    get_filename_component(stem ${glyph} NAME_WE)
    set(seed ${CMAKE_BINARY_DIR}/seeds/fuzz_packed_bmp/${stem}.pbmp)
    add_custom_command(OUTPUT ${seed} COMMAND packbmp ${glyph} ${seed} DEPENDS packbmp ${glyph})
    list(APPEND packed_seeds ${seed})
  endforeach()
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/seeds/fuzz_packed_bmp)
  add_custom_target(fuzz_packed_seeds ALL DEPENDS ${packed_seeds})
  # Seeds: the stored layout; the glyphs as bare BMP files (first byte 0) and in the stored form (1).
  execute_process(COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/fuzz/make_seeds.py
                          ${PROJECT_SOURCE_DIR}/resources ${CMAKE_BINARY_DIR}/seeds COMMAND_ERROR_IS_FATAL ANY)
endif()
