# Warning flags shared by every target of the project.
add_library(offerdesk_warnings INTERFACE)
target_compile_options(offerdesk_warnings INTERFACE
  $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic -Wnon-virtual-dtor>
  # GCC's spelling; clang (the fuzzing build) would warn about an unknown option on every file.
  $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
  $<$<CXX_COMPILER_ID:MSVC>:/W4>)
# Product code (src/, tools/) also hears of implicit conversions that may change a value or its
# sign; a byte read as a number says so with a cast. Tests compare literals with sizes and keep
# the shared set. GCC only: clang's -Wconversion (the fuzzing build) is a wider family.
add_library(offerdesk_conversion_warnings INTERFACE)
target_compile_options(offerdesk_conversion_warnings INTERFACE
  $<$<CXX_COMPILER_ID:GNU>:-Wconversion -Wsign-conversion>)
target_link_libraries(offerdesk_conversion_warnings INTERFACE offerdesk_warnings)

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
