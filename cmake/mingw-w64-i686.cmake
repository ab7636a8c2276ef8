# Cross build of the 32-bit Windows console program with Debian's mingw-w64
# compilers:
#   cmake -S . -B build -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake
#
# The -win32 compiler variant is preferred: the program needs std::atomic and
# no threads of its own (the console event thread comes from the system), and
# this variant links no pthread emulation, so the .exe imports only what
# Windows XP already had. Code that needs std::thread or std::mutex would
# need the -posix variant (GCC 12): -DKELDORAN_MINGW_CXX=<triplet>-g++-posix.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KELDORAN_MINGW_TRIPLET i686-w64-mingw32)

# CMAKE_SYSTEM_PROCESSOR i686 makes the top-level build add -msse2
# -mfpmath=sse, keeping single-precision arithmetic off the x87 unit. The
# 32-bit stack walk follows the chain of saved frame pointers, so every
# function keeps one; otherwise the traceback stops at the first that doesn't.
set(CMAKE_CXX_FLAGS_INIT "-fno-omit-frame-pointer")

include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
