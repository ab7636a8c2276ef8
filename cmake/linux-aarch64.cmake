# Cross build of the 64-bit ARM Linux program with Debian's cross compiler
# (package g++-aarch64-linux-gnu), linked statically:
#   cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/linux-aarch64.cmake
# On an x86-64 machine the result runs under qemu-aarch64 (see .ci/emulated.sh).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
find_program(KELDORAN_CROSS_CXX NAMES aarch64-linux-gnu-g++ REQUIRED)
set(CMAKE_CXX_COMPILER ${KELDORAN_CROSS_CXX})
set(KELDORAN_CROSS_ROOT /usr/aarch64-linux-gnu)
set(KELDORAN_QEMU qemu-aarch64)

include(${CMAKE_CURRENT_LIST_DIR}/linux-cross-common.cmake)
