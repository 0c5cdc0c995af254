// A character's portrait for the chooser, painted from its shape list: every sphere of the
// model, posed as if looking up from the start, seen from the front left and lit from the
// upper left, fitted into a square picture.
#pragma once

#include <string>

#include "canvas.h"

// `shape` is the text of the character's shape list; `size` the picture's side in pixels.
// An empty canvas (all transparent) when the shape has no visible sphere.
Canvas PaintCharacterPortrait(const std::string& shape, int size);
// The same shape in its portrait pose seen as the race camera sees it: from behind and a
// little above, on a transparent ground.
Canvas PaintCharacterFromBehind(const std::string& shape, int size);
