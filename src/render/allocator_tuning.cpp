/*
 * Sets glibc malloc to one arena with very high trim, pad and mmap thresholds.
 */
#include "render/allocator_tuning.h"

#include <malloc.h>

void TuneAllocatorForGl() {
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
  mallopt(M_TOP_PAD, 64 * 1024 * 1024);
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);  // the largest glibc accepts
}
