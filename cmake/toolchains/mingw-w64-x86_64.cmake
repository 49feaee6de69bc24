# Cross-building for 64-bit Windows on Debian with mingw-w64 (g++-mingw-w64-x86-64-posix:
# the POSIX thread model, which std::thread, std::mutex and std::condition_variable need).
# The programs and tests run here under Wine (wine64).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triplet}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One .exe with no DLLs of the compiler's beside it (libstdc++, libgcc, winpthread): the
# installer and the zip carry the programs alone, and Wine needs no search path.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# CTest runs every test program through Wine.
# Debian keeps wine64 itself out of PATH; /usr/bin/wine in front of it only adds a note
# about the 32-bit half, which nothing here needs.
find_program(ORVALIN_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(ORVALIN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ORVALIN_WINE})
endif()
