# Warning flags shared by every target of the project.
add_library(offerdesk_warnings INTERFACE)
target_compile_options(offerdesk_warnings INTERFACE
  $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor>
  $<$<CXX_COMPILER_ID:MSVC>:/W4>)
