// Heap allocations through operator new, counted for `--frame-stats`: a steady racing frame
// is meant to allocate nothing.
#pragma once

#include <cstdint>

// Allocations since the program started (every form of operator new, array, aligned and
// nothrow alike). The count is the game executable's own: libraries and tests linked without
// it have no such count.
std::uint64_t HeapAllocationCount();
// While paused (the driver at work on a submitted frame), allocations on any thread are not
// counted: the count is the game's own.
void PauseAllocationCount(bool paused);
