#include "audio/sound.h"

#include <map>

namespace {

std::map<std::string, int>& Requests() {
  static std::map<std::string, int> requests;
  return requests;
}

}  // namespace

void PlaySound(const std::string& name) {
  ++Requests()[name];
}

int SoundRequests(const std::string& name) {
  auto it = Requests().find(name);
  return it == Requests().end() ? 0 : it->second;
}

void ResetSoundRequests() {
  Requests().clear();
}
