# Cross-compiling for 32-bit Windows with Debian's MinGW-w64. The tests run
# under 32-bit Wine (scripts/wine/wine-programs.sh), emulated where this machine
# cannot run 32-bit code.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(VORNAK_MINGW_TRIPLE i686-w64-mingw32)
# The win32-thread runtime for the programs as shipped: they start no
# thread, and the POSIX one (winpthreads) calls functions Windows XP lacks
# (GetTickCount64), while the DV capture PCs that need Vornak run XP. The
# test build takes the POSIX one, which GoogleTest needs.
if(NOT VORNAK_MINGW_THREADS)
  set(VORNAK_MINGW_THREADS win32)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
