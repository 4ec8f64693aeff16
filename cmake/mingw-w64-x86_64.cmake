# Cross build for 64-bit Windows with Debian's mingw-w64 compilers (g++-mingw-w64-x86-64-posix):
# the "posix" thread model, which std::thread and std::mutex need, and a static runtime, so
# that the programs run on any Windows (and under Wine) without MinGW's DLLs beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TAVLIN_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TAVLIN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TAVLIN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TAVLIN_MINGW_TRIPLE}-windres)

# Libraries and headers come from the MinGW tree and the static Qt for Windows only
# (TAVLIN_QT_WINDOWS, built by tools/build-qt-windows.sh), never from the Linux system. Qt's
# own tools (moc, rcc, uic) are the host's, of the same version.
set(CMAKE_FIND_ROOT_PATH /usr/${TAVLIN_MINGW_TRIPLE})
if(TAVLIN_QT_WINDOWS)
    list(APPEND CMAKE_FIND_ROOT_PATH ${TAVLIN_QT_WINDOWS})
    list(APPEND CMAKE_PREFIX_PATH ${TAVLIN_QT_WINDOWS})
    set(QT_HOST_PATH /usr)
    set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libgcc, libstdc++ and winpthread linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
