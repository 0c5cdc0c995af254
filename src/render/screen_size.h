#pragma once

// Stores the new window size and scale factor, invalidates the render mode, and sets the
// viewport and the perspective projection (fov, near 0.1, far forward_clip_distance + 5).
void SetScreenSize(int width, int height);
