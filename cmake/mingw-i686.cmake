# Cross-compiling for 32-bit Windows with Debian's MinGW-w64. Built, not
# run: 32-bit Wine needs a 32-bit Linux userland this machine cannot run.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(VORNAK_MINGW_TRIPLE i686-w64-mingw32)
# The win32-thread runtime: the programs start no thread, and the POSIX one
# (winpthreads) calls functions Windows XP lacks (GetTickCount64), while
# the DV capture PCs that need Vornak run XP.
set(VORNAK_MINGW_THREADS win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
