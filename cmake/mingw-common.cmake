# What both MinGW-w64 toolchains share. The POSIX-threads compilers unless
# the toolchain names others, as GoogleTest needs std::mutex; linked
# statically, so no winpthread DLL.
if(NOT VORNAK_MINGW_THREADS)
  set(VORNAK_MINGW_THREADS posix)
endif()
set(CMAKE_C_COMPILER ${VORNAK_MINGW_TRIPLE}-gcc-${VORNAK_MINGW_THREADS})
set(CMAKE_CXX_COMPILER ${VORNAK_MINGW_TRIPLE}-g++-${VORNAK_MINGW_THREADS})
set(CMAKE_RC_COMPILER ${VORNAK_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${VORNAK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Each program runs on a bare Windows: no DLL of ours or of MinGW beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# The tests and the build's own steps run the programs under Wine.
get_filename_component(CMAKE_CROSSCOMPILING_EMULATOR
                       ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine/wine-run.sh ABSOLUTE)
