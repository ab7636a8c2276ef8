# What both Linux cross toolchain files share: headers and libraries from the
# target's environment (KELDORAN_CROSS_ROOT, set by the including file, plus
# whatever a build adds to CMAKE_FIND_ROOT_PATH, such as a GoogleTest built
# for the target), programs run during the build from the build machine, and
# the target's programs (the test listing after a build, ctest) started with
# qemu user emulation (KELDORAN_QEMU names it) when that is installed.
list(APPEND CMAKE_FIND_ROOT_PATH ${KELDORAN_CROSS_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static programs need no libraries of the target at run time, so an emulator
# starts them without a copy of the target's system.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(KELDORAN_QEMU_PROGRAM NAMES ${KELDORAN_QEMU}-static ${KELDORAN_QEMU})
if(KELDORAN_QEMU_PROGRAM)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KELDORAN_QEMU_PROGRAM})
endif()
