# Cross build for 32-bit Windows: the program that ships on the disc. It builds no tests (they
# run the x86_64 build under Wine), so it uses the win32 thread model: no winpthread inside.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(MINGW_TRIPLE i686-w64-mingw32)
set(MINGW_THREAD_MODEL win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
