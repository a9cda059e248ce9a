# Warning flags shared by every target of the project.
add_library(offerdesk_warnings INTERFACE)
target_compile_options(offerdesk_warnings INTERFACE
  $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic -Wnon-virtual-dtor>
  # GCC's spelling; clang (the fuzzing build) would warn about an unknown option on every file.
  $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
  $<$<CXX_COMPILER_ID:MSVC>:/W4>)
# CI (scripts/test, scripts/test-windows) turns OFFERDESK_WERROR on, so a new warning fails the
# run rather than scrolling by; a developer's build keeps warnings as warnings.
if(OFFERDESK_WERROR)
  target_compile_options(offerdesk_warnings INTERFACE
    $<$<CXX_COMPILER_ID:GNU,Clang>:-Werror>
    $<$<CXX_COMPILER_ID:MSVC>:/WX>)
endif()
