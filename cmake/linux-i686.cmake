# Build of the 32-bit x86 Linux program, linked statically:
#   cmake -S . -B build-i686 -DCMAKE_TOOLCHAIN_FILE=cmake/linux-i686.cmake
#
# Debian's i686 cross compiler (package g++-i686-linux-gnu) is used when it is
# there, otherwise the native g++ with -m32 (package g++-multilib). Debian
# does not let both packages be installed beside an aarch64 cross compiler:
# gcc-multilib conflicts with every cross gcc, so the test command uses the
# cross compiler.
set(CMAKE_SYSTEM_NAME Linux)
# CMAKE_SYSTEM_PROCESSOR i686 makes the top-level build add -msse2
# -mfpmath=sse, keeping single-precision arithmetic off the x87 unit.
set(CMAKE_SYSTEM_PROCESSOR i686)
find_program(KELDORAN_CROSS_CXX NAMES i686-linux-gnu-g++)
if(KELDORAN_CROSS_CXX)
  set(CMAKE_CXX_COMPILER ${KELDORAN_CROSS_CXX})
  set(KELDORAN_CROSS_ROOT /usr/i686-linux-gnu)
else()
  set(CMAKE_CXX_COMPILER g++)
  set(CMAKE_CXX_FLAGS_INIT "-m32")
  set(KELDORAN_CROSS_ROOT /)
endif()
set(KELDORAN_QEMU qemu-i386)

include(${CMAKE_CURRENT_LIST_DIR}/linux-cross-common.cmake)
