#pragma once

// Stores the new window size and scale factor, invalidates the render mode, and sets the
// viewport and the perspective projection (fov, near 0.1, far forward_clip_distance + 5).
void SetScreenSize(int width, int height);
// The viewport over the stored window size and the perspective projection (fov, near 0.1,
// far forward_clip_distance + 5), model-view identity: what every 3D frame starts from.
void ApplyScreenProjection();
