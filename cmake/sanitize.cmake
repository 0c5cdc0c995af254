# Checked builds. GLISSADE_SANITIZE=ON builds everything with AddressSanitizer (leaks
# included) and UndefinedBehaviorSanitizer; any report stops the program with an error, so a
# test that meets one fails. GLISSADE_FUZZ=ON (clang only) adds libFuzzer's coverage
# instrumentation on top and builds the glissade-fuzz-<target> programs of tests/fuzz.
option(GLISSADE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(GLISSADE_FUZZ "Build the libFuzzer targets (clang; implies GLISSADE_SANITIZE)" OFF)

if(GLISSADE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "GLISSADE_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  set(GLISSADE_SANITIZE ON)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(GLISSADE_SANITIZE)
  set(glissade_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=undefined
                          -fno-omit-frame-pointer)
  add_compile_options(${glissade_sanitizers})
  add_link_options(${glissade_sanitizers})
endif()
