# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64):
#   cmake -S <source> -B <build> -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(FAROVIA_MINGW_PREFIX x86_64-w64-mingw32)
# The POSIX thread model of Debian's compiler has std::thread and std::mutex.
find_program(CMAKE_C_COMPILER NAMES ${FAROVIA_MINGW_PREFIX}-gcc-posix ${FAROVIA_MINGW_PREFIX}-gcc)
find_program(CMAKE_CXX_COMPILER NAMES ${FAROVIA_MINGW_PREFIX}-g++-posix ${FAROVIA_MINGW_PREFIX}-g++)
find_program(CMAKE_RC_COMPILER NAMES ${FAROVIA_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${FAROVIA_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
