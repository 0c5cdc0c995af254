#include "world/environment.h"

#include "data/message_log.h"
#include "data/settings.h"

namespace {

std::vector<LocationEntry> locations;
ListIndex locationIndex;

}  // namespace

const std::vector<LocationEntry>& Locations() {
  return locations;
}

bool LoadLocations() {
  CSPList list(true);
  if (!list.Load(g_settings.env_dir, "environment.lst")) {
    LogMessage("could not load environment.lst");
    return false;
  }
  locations.clear();
  locationIndex.clear();
  for (const auto& line : list) {
    locations.push_back({SPGetString(line, "location", ""), SPGetBool(line, "high_res", false)});
  }
  list.MakeIndex(locationIndex, "location");
  return true;
}

int LocationIndex(const std::string& name) {
  auto it = locationIndex.find(name);
  return it == locationIndex.end() ? -1 : static_cast<int>(it->second);
}
