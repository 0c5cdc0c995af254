#pragma once

// Keeps freed memory in the process and in one arena. Mesa's software rasteriser otherwise
// gives memory back and faults it in again every frame, which makes the per-draw cost
// swing several-fold. Call before any GL context exists.
void TuneAllocatorForGl();
