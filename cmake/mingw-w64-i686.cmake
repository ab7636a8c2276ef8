# Cross build of the 32-bit Windows console program with Debian's mingw-w64
# compilers:
#   cmake -S . -B build -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake
#
# The -posix compiler variant is preferred: its libstdc++ has std::thread and
# std::mutex. The program itself needs only std::atomic, which both variants
# provide, so the unsuffixed (alternatives-selected) compiler is the fallback.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KELDORAN_MINGW_TRIPLET i686-w64-mingw32)

# CMAKE_SYSTEM_PROCESSOR i686 makes the top-level build add -msse2
# -mfpmath=sse, keeping single-precision arithmetic off the x87 unit. The
# 32-bit stack walk follows the chain of saved frame pointers, so every
# function keeps one; otherwise the traceback stops at the first that doesn't.
set(CMAKE_CXX_FLAGS_INIT "-fno-omit-frame-pointer")

find_program(KELDORAN_MINGW_CXX NAMES
  ${KELDORAN_MINGW_TRIPLET}-g++-posix ${KELDORAN_MINGW_TRIPLET}-g++ REQUIRED)
find_program(KELDORAN_MINGW_WINDRES NAMES ${KELDORAN_MINGW_TRIPLET}-windres)
set(CMAKE_CXX_COMPILER ${KELDORAN_MINGW_CXX})
if(KELDORAN_MINGW_WINDRES)
  set(CMAKE_RC_COMPILER ${KELDORAN_MINGW_WINDRES})
endif()

# Headers and libraries come from the cross environment only; programs run
# during the build come from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${KELDORAN_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
