# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (the POSIX-threads flavour, which
# has std::thread and std::mutex). Libraries come from the mingw-w64 tree (zlib) and from the
# prefix scripts/bootstrap-windows fills (utf8proc, GoogleTest, the JSON and fmt headers);
# nothing is taken from the Linux system's own library folders.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_triple}-windres)

# The prefix of the cross-built dependencies; the environment wins so that one toolchain file
# serves any build folder (and the compiler checks CMake runs in their own folders).
if(DEFINED ENV{OFFERDESK_WINDOWS_DEPS})
  set(OFFERDESK_WINDOWS_DEPS "$ENV{OFFERDESK_WINDOWS_DEPS}")
elseif(NOT OFFERDESK_WINDOWS_DEPS)
  get_filename_component(OFFERDESK_WINDOWS_DEPS "${CMAKE_CURRENT_LIST_DIR}/../../build/windows-deps" ABSOLUTE)
endif()
set(ENV{OFFERDESK_WINDOWS_DEPS} "${OFFERDESK_WINDOWS_DEPS}")

set(CMAKE_FIND_ROOT_PATH /usr/${_triple} "${OFFERDESK_WINDOWS_DEPS}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config looks only at the prefix's own .pc files.
set(ENV{PKG_CONFIG_LIBDIR} "${OFFERDESK_WINDOWS_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# One self-contained executable: the C++ runtime, winpthreads and zlib linked in, so that it
# runs on a machine (or a wine prefix) without mingw's DLLs.
set(ZLIB_USE_STATIC_LIBS ON)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Test executables run under wine: ctest lists and runs a cross build's tests through it.
find_program(OFFERDESK_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(OFFERDESK_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${OFFERDESK_WINE}")
endif()
