# What both mingw-w64 toolchain files share: the compiler for
# KELDORAN_MINGW_TRIPLET (set by the including file) and the cross
# environment's search rules.
find_program(KELDORAN_MINGW_CXX NAMES
  ${KELDORAN_MINGW_TRIPLET}-g++-win32 ${KELDORAN_MINGW_TRIPLET}-g++ REQUIRED)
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
