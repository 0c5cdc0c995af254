// A libFuzzer target: GLISSADE_FUZZ_TARGET names the entry of fuzz_entries.cpp it feeds.
#include <cstdio>

#include "data/message_log.h"
#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Every refused input is logged; printing each would slow the run to a crawl.
  SetMessageOutput(std::fopen("/dev/null", "w"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const FuzzTarget* target = FindFuzzTarget(GLISSADE_FUZZ_TARGET);
  target->entry(data, size);
  return 0;
}
