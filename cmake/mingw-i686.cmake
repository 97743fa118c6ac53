# Cross-compiling for 32-bit Windows with Debian's MinGW-w64. Built, not
# run: 32-bit Wine needs a 32-bit Linux userland this machine cannot run.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(VORNAK_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
