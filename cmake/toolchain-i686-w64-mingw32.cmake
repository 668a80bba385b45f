# Cross build for 32-bit Windows: the program that ships on the disc. The win32 thread model: no
# winpthread inside. Its tests are built with the same compiler and flags and run in the 32-bit
# test machine (tools/test32.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(MINGW_TRIPLE i686-w64-mingw32)
set(MINGW_THREAD_MODEL win32)
# The processor floor: the 486 (Debian's compiler would target the Pentium Pro, whose conditional
# moves the 486, Pentium, K5 and K6 lack). The static runtime is rebuilt for it too
# (cmake/RebuiltRuntime.cmake); tests/instructions/check_instructions.py checks the program.
# CMakeLists.txt passes it to every compilation (also in a build folder configured before).
set(MINGW_MARCH i486)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
