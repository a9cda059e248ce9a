# AddressSanitizer + UndefinedBehaviorSanitizer, opt-in through OFFERDESK_SANITIZE.
add_library(offerdesk_sanitizers INTERFACE)
if(OFFERDESK_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  set(_offerdesk_san -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_compile_options(offerdesk_sanitizers INTERFACE ${_offerdesk_san})
  target_link_options(offerdesk_sanitizers INTERFACE ${_offerdesk_san})
endif()
