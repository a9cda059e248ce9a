# OFFERDESK_BUILD_FUZZ: the whole tree is built for libFuzzer. Every object gets the fuzzer's
# coverage instrumentation and the address and undefined-behaviour sanitizers (undefined
# behaviour ends the run, so that it counts as a finding); the targets in fuzz/ add libFuzzer's
# own main. Needs clang: scripts/fuzz configures build/fuzz with clang++-14.
if(OFFERDESK_BUILD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "OFFERDESK_BUILD_FUZZ needs clang (CXX=clang++-14); this is ${CMAKE_CXX_COMPILER_ID}")
  endif()
  if(OFFERDESK_SANITIZE)
    message(FATAL_ERROR "OFFERDESK_BUILD_FUZZ brings its own sanitizers; leave OFFERDESK_SANITIZE off")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
endif()
