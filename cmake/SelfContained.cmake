# OFFERDESK_SELF_CONTAINED: the executable handed to users (scripts/release), one file that
# needs nothing but the C library of the machine it runs on.
#   - Linux: libcurl (scripts/bootstrap-release builds it, static, HTTP(S) only; its prefix comes
#     through CMAKE_PREFIX_PATH), OpenSSL, zlib, utf8proc and fmt (as headers) are linked in
#     statically, and so are the C++ runtime and libgcc.
#   - Windows: the mingw-w64 toolchain links statically already; the PE header gets no time stamp.
#   - Both: stripped, and no build path in the binary, so that the same tree and toolchain give
#     the same bytes twice.
# Included before the libraries are looked for: static archives are the only ones found.
option(OFFERDESK_SELF_CONTAINED "Link the executable for release: static libraries, stripped, reproducible" OFF)
if(NOT OFFERDESK_SELF_CONTAINED)
  return()
endif()

set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
set(OPENSSL_USE_STATIC_LIBS ON)
set(ZLIB_USE_STATIC_LIBS ON)

add_compile_options(
  "-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=" "-ffile-prefix-map=${CMAKE_BINARY_DIR}/=")
add_link_options(-s -static-libstdc++ -static-libgcc)
if(WIN32)
  add_link_options(LINKER:--no-insert-timestamp)
else()
  # Hardened like Debian's own packages (and like the libcurl linked in): stack protector,
  # fortified calls, full RELRO.
  add_compile_options(-fstack-protector-strong -D_FORTIFY_SOURCE=2)
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()

# scripts/release names the archives with the version defined once, in project().
file(WRITE "${CMAKE_BINARY_DIR}/offerdesk-version.txt" "${PROJECT_VERSION}\n")

# After the libraries are found: fails the configuration when libcurl would be a shared one.
function(offerdesk_require_static_curl)
  if(WIN32)
    return()
  endif()
  get_target_property(_type CURL::libcurl TYPE)
  if(NOT _type STREQUAL "STATIC_LIBRARY")
    message(FATAL_ERROR "OFFERDESK_SELF_CONTAINED needs a static libcurl: run scripts/bootstrap-release "
      "and give its prefix (build/self-contained/deps) in CMAKE_PREFIX_PATH")
  endif()
endfunction()
