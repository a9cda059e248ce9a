# Warning flags shared by every target of the project.
add_library(offerdesk_warnings INTERFACE)
target_compile_options(offerdesk_warnings INTERFACE
  $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic -Wnon-virtual-dtor>
  # GCC's spelling; clang (the fuzzing build) would warn about an unknown option on every file.
  $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
  $<$<CXX_COMPILER_ID:MSVC>:/W4>)
