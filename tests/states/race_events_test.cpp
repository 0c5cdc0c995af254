// The race's events heard: what a racing frame met plays its sounds, each sound once however
// many herring the frame took.
#include <gtest/gtest.h>

#include "audio/sound.h"
#include "states/race_scene.h"
#include "support/loopback_audio.h"

namespace {

TEST(RaceEventSounds, TreeHitsAndHerringPlayTheirSoundsOncePerFrame) {
  LoopbackAudio audio;
  audio.LoadEffects({"tree_hit", "pickup1", "pickup2", "pickup3"});
  RaceSession race;
  PlayRaceEventSounds(race);  // a frame that met nothing
  EXPECT_EQ(GetSoundStatus("tree_hit").starts, 0);
  EXPECT_EQ(GetSoundStatus("pickup1").starts, 0);

  race.events = {{RaceEventKind::Pickup, {}}, {RaceEventKind::Pickup, {}}};
  PlayRaceEventSounds(race);
  for (const char* pickup : {"pickup1", "pickup2", "pickup3"}) {
    EXPECT_TRUE(GetSoundStatus(pickup).playing) << pickup;
    EXPECT_EQ(GetSoundStatus(pickup).starts, 1) << pickup << ": two herring at once sound once";
  }
  EXPECT_EQ(GetSoundStatus("tree_hit").starts, 0);

  race.events = {{RaceEventKind::TreeHit, {}}};
  PlayRaceEventSounds(race);
  EXPECT_EQ(GetSoundStatus("tree_hit").starts, 1);
  EXPECT_EQ(GetSoundStatus("pickup1").starts, 1);
}

}  // namespace
