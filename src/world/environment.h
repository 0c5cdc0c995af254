// Locations: the scenery around a course (sky, fog and light), listed in "environment.lst".
#pragma once

#include <string>
#include <vector>

#include "data/sp_list.h"

struct LocationEntry {
  std::string name;
  bool high_res = false;  // the location also offers high-resolution sky pictures
};

const std::vector<LocationEntry>& Locations();
// Reads "environment.lst" (lines ending with a backslash continue on the next line).
bool LoadLocations();
// Position of the named location, or -1.
int LocationIndex(const std::string& name);
