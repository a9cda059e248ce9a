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
    # GCC 12 optimising (the Windows build's -O3) reports overlapping copies inside std::string
    # where there are none ("text" + std::string, assigning a literal); GCC 13 no longer does.
    # There it stays a warning.
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-error=restrict>
    $<$<CXX_COMPILER_ID:MSVC>:/WX>)
endif()
