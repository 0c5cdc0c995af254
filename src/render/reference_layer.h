// The yardstick of a frame's cost on the machine at hand: one quad over the whole window,
// lit, fogged and textured, the work every pixel of a race frame needs at least once. A
// race frame's time over this layer's, both measured in the same process, compares across
// machines and minutes where frame rates do not.
#pragma once

#include "render/graphics.h"

class ReferenceLayer {
 public:
  // Creates its texture (a 64 x 64 checker); needs the graphics layer.
  ReferenceLayer();
  ~ReferenceLayer();
  ReferenceLayer(const ReferenceLayer&) = delete;
  ReferenceLayer& operator=(const ReferenceLayer&) = delete;

  // Draws the layer into the current frame, which is `width` x `height` pixels, from a
  // state of its own: whatever was set before, the pixels are the same every time.
  void Draw(int width, int height) const;
  // One whole frame of it: begun, cleared, drawn and submitted.
  void DrawFrame(int width, int height) const;

 private:
  gfx::GLuint texture_ = 0;
};
