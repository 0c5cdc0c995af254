// A character's portrait for the chooser, painted from its shape list: every sphere of the
// model, posed as if looking up from the start, seen from the front left and lit from the
// upper left, fitted into a square picture.
#pragma once

#include <string>

#include "canvas.h"

// `shape` is the text of the character's shape list; `size` the picture's side in pixels.
// An empty canvas (all transparent) when the shape has no visible sphere.
Canvas PaintCharacterPortrait(const std::string& shape, int size);
