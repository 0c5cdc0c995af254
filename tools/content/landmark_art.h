// The landmarks that stand beside the courses: huts, towers, rocks, chapels and the like,
// each a 256 x 256 picture of the object standing on its bottom edge.
#pragma once

#include "content_tool.h"

// Paints every landmark into objects/ under the name its object type gives.
void WriteLandmarks(const Tool& tool);
