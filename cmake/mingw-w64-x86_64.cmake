# Cross build of the 64-bit Windows console program with Debian's mingw-w64
# compilers:
#   cmake -S . -B build -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#
# The -win32 compiler variant is preferred: the program needs std::atomic and
# no threads of its own (the console event thread comes from the system), and
# this variant links no pthread emulation, so the .exe imports only what
# Windows XP already had. Code that needs std::thread or std::mutex would
# need the -posix variant (GCC 12): -DKELDORAN_MINGW_CXX=<triplet>-g++-posix.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(KELDORAN_MINGW_TRIPLET x86_64-w64-mingw32)

include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
