#include "audio/sound.h"

#include <map>
#include <set>

namespace {

struct SoundRecord {
  std::map<std::string, int> requests;
  std::map<std::string, int> volumes;
  std::set<std::string> loops;  // looping effects not halted since
  std::string music;
};

SoundRecord& Record() {
  static SoundRecord record;
  return record;
}

}  // namespace

void PlaySound(const std::string& name, bool loop) {
  SoundRecord& r = Record();
  if (loop && r.loops.count(name) != 0) return;
  ++r.requests[name];
  if (loop) r.loops.insert(name);
}

void HaltSound(const std::string& name) {
  Record().loops.erase(name);
}

void StopAllSounds() {
  Record().loops.clear();
}

void SetSoundVolume(const std::string& name, int volume) {
  Record().volumes[name] = volume;
}

void PlayMusic(const std::string& name) {
  Record().music = name;
}

int SoundRequests(const std::string& name) {
  auto it = Record().requests.find(name);
  return it == Record().requests.end() ? 0 : it->second;
}

bool SoundLooping(const std::string& name) {
  return Record().loops.count(name) != 0;
}

int SoundVolume(const std::string& name) {
  auto it = Record().volumes.find(name);
  return it == Record().volumes.end() ? -1 : it->second;
}

const std::string& CurrentMusic() {
  return Record().music;
}

void ResetSoundRequests() {
  Record() = SoundRecord{};
}
