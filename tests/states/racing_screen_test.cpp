// The racing screen's input, its terrain sound, the sound volumes of a race, the reset
// point and the race score, without a window.
#include <gtest/gtest.h>

#include <cstdio>

#include "app/state_manager.h"
#include "audio/sound.h"
#include "data/settings.h"
#include "game/game_context.h"
#include "states/screens.h"
#include "support/loopback_audio.h"
#include "world/course.h"

namespace {

// Each test gets a racing screen bound to its own scene, with the global state manager, settings
// and game context reset first, so a screen change, option or result left by one test never shows
// up in the next.
class RacingInput : public ::testing::Test {
 protected:
  // The scene is declared before the racing screen, so it is fully built before it is handed to
  // the screen's constructor.
  RacingInput() : racing(scene) {
    g_stateManager = StateManager{};
    g_settings = CSettings{};
    ResetGameContext();
  }
  // OnKey's second argument is the release flag: false for a press, true for a release.
  void Press(GameKey k) { racing.OnKey(k, false, 0, 0); }
  void Release(GameKey k) { racing.OnKey(k, true, 0, 0); }

  RaceScene scene;
  CRacing racing;
};

// A member pointer per case lets one loop check every held control: pressing sets only that flag
// and queues no screen change, and releasing clears it again.
TEST_F(RacingInput, HeldKeysSetTheirControlWhileDown) {
  struct Case {
    GameKey key;
    bool RacingControls::*control;
  };
  using namespace key;
  const Case cases[] = {
      {Letter('A'), &RacingControls::left},   {Left, &RacingControls::left},
      {Letter('D'), &RacingControls::right},  {Right, &RacingControls::right},
      {Letter('W'), &RacingControls::paddle}, {Up, &RacingControls::paddle},
      {Letter('S'), &RacingControls::brake},  {Down, &RacingControls::brake},
      {Space, &RacingControls::jump},         {Letter('T'), &RacingControls::trick}};
  for (const Case& c : cases) {
    Press(c.key);
    EXPECT_TRUE(scene.session.controls.*c.control) << "key " << c.key;
    EXPECT_EQ(g_stateManager.next, nullptr) << "key " << c.key;
    Release(c.key);
    EXPECT_FALSE(scene.session.controls.*c.control) << "key " << c.key;
  }
}

TEST_F(RacingInput, ViewAndDisplayKeysActOnPress) {
  using namespace key;
  // Digits 1, 2 and 3 pick view modes 2, 1 and 0, and each choice lands in both the rider's body
  // and the saved settings.
  for (auto [k, mode] : {std::pair{Digit(1), 2}, {Digit(2), 1}, {Digit(3), 0}}) {
    Press(k);
    EXPECT_EQ(scene.session.body.viewMode, mode);
    EXPECT_EQ(g_settings.camera_mode, mode);
  }
  Press(Letter('F'));
  Press(Letter('H'));
  EXPECT_TRUE(g_settings.fps_display);
  EXPECT_FALSE(g_settings.hud_visible);
  // F5 to F8 turn off sky, fog, terrain and trees, one key each; releasing F5 afterwards must
  // leave the sky off.
  for (int f = 5; f <= 8; ++f) Press(Function(f));
  const RaceDrawSwitches& s = racing.Switches();
  EXPECT_FALSE(s.sky || s.fog || s.terrain || s.trees);
  Release(Function(5));  // releases act on nothing
  EXPECT_FALSE(racing.Switches().sky);
}

TEST_F(RacingInput, EscapeAbortsOnlyBeforeTheFinish) {
  Press(key::Escape);
  EXPECT_EQ(g_stateManager.next, &g_gameOver);
  EXPECT_TRUE(g_context.race_aborted);
  EXPECT_EQ(g_context.race_result, -1);

  // The queued screen and the abort flag are cleared so that the second half checks only what
  // joystick button 8 does once the race is finished.
  g_stateManager.next = nullptr;
  g_context.race_aborted = false;
  scene.session.finished = true;  // on the run-out after the finish line
  racing.OnJoystickButton(8, true);
  EXPECT_EQ(g_stateManager.next, &g_gameOver);
  EXPECT_FALSE(g_context.race_aborted) << "a finished race must count";
}

// P queues the pause and a later R overwrites it with the reset. After the finish, P, R and focus
// loss all leave nothing queued, while focus loss before the finish pauses.
TEST_F(RacingInput, PauseAndResetOnlyBeforeTheFinish) {
  Press(key::Letter('P'));
  EXPECT_EQ(g_stateManager.next, &g_paused);
  Press(key::Letter('R'));
  EXPECT_EQ(g_stateManager.next, &g_reset);
  g_stateManager.next = nullptr;
  scene.session.finished = true;
  Press(key::Letter('P'));
  Press(key::Letter('R'));
  racing.OnFocusLost();
  EXPECT_EQ(g_stateManager.next, nullptr);
  scene.session.finished = false;
  racing.OnFocusLost();
  EXPECT_EQ(g_stateManager.next, &g_paused);
}

// The dead zone includes its edge. On axis 0, ±0.2 gives no steering, while 0.21 steers with the
// stick's own value. On axis 1, -0.3 does nothing, -0.31 paddles and +0.31 brakes.
TEST_F(RacingInput, StickThresholdsCountAsCentred) {
  struct Case {
    int axis;
    float value;
    bool steering, padPaddle, padBrake;
    double analog;
  };
  const Case cases[] = {
      {0, 0.2f, false, false, false, 0},     {0, -0.2f, false, false, false, 0},
      {0, 0.21f, true, false, false, 0.21f}, {0, -0.5f, true, false, false, -0.5f},
      {1, -0.3f, false, false, false, 0},    {1, -0.31f, false, true, false, 0},
      {1, 0.31f, false, false, true, 0}};
  for (const Case& c : cases) {
    // Controls are cleared before each case, so a flag set by the previous case cannot pass the
    // next one.
    scene.session.controls = RacingControls{};
    racing.OnJoystickAxis(c.axis, c.value);
    const RacingControls& r = scene.session.controls;
    EXPECT_EQ(r.analogSteering, c.steering) << c.axis << " " << c.value;
    // Both sides are cast to float because 0.21f widened to double is not exactly 0.21.
    EXPECT_FLOAT_EQ(static_cast<float>(r.analogValue), static_cast<float>(c.analog));
    EXPECT_EQ(r.padPaddle, c.padPaddle) << c.value;
    EXPECT_EQ(r.padBrake, c.padBrake) << c.value;
  }
}

TEST_F(RacingInput, PadButtonsHoldTheirControls) {
  RacingControls& c = scene.session.controls;
  for (auto [button, control] : {std::pair{0, &RacingControls::paddle},
                                 {1, &RacingControls::trick},
                                 {2, &RacingControls::brake},
                                 {3, &RacingControls::jump}}) {
    racing.OnJoystickButton(button, true);
    EXPECT_TRUE(c.*control) << button;
    racing.OnJoystickButton(button, false);
    EXPECT_FALSE(c.*control) << button;
  }
  racing.OnJoystickButton(5, true);  // the right shoulder does nothing unless bound
  EXPECT_EQ(g_stateManager.next, nullptr);
}

bool Looping(int effect) {
  SoundStatus s = GetSoundStatus(effect);
  return s.playing && s.looping;
}

// At 0.05 s a step, 0.2 s of snow starts its loop. A 0.1 s patch of ice never starts the ice
// sound, while 0.25 s of ice swaps the loops. Five steps with no surface (-1, airborne) stop the
// ice.
TEST(TerrainSoundTest, AChangeMustLastBeforeTheLoopFollows) {
  LoopbackAudio audio;
  audio.LoadEffects({"snow_sound", "ice_sound"});
  const int snow = GetSoundIndex("snow_sound"), ice = GetSoundIndex("ice_sound");
  TerrainSound sound;
  sound.Reset();
  const float dt = 0.05f;
  for (int i = 0; i < 4; ++i) sound.Update(snow, dt);
  EXPECT_TRUE(Looping(snow));
  sound.Update(ice, dt);  // 0.1 s of ice, then snow again
  sound.Update(ice, dt);
  sound.Update(snow, dt);
  EXPECT_TRUE(Looping(snow));
  EXPECT_FALSE(Looping(ice));
  EXPECT_EQ(GetSoundStatus(ice).starts, 0);
  for (int i = 0; i < 5; ++i) sound.Update(ice, dt);
  EXPECT_TRUE(Looping(ice));
  EXPECT_FALSE(Looping(snow));
  for (int i = 0; i < 5; ++i) sound.Update(-1, dt);  // in the air
  EXPECT_FALSE(Looping(ice));
  // starts counts every start of the effect, so 1 means the loop that was already running was not
  // restarted.
  EXPECT_EQ(GetSoundStatus(ice).starts, 1) << "a running loop is not started again";
}

// The shipped slide on snow, looped as the racing screen does, at the default volumes: its
// level rises with the speed from silence at a standstill, its pitch with it, and the race
// music stays well above it at the speeds of a race.
TEST(SlideSound, FollowsTheSpeedUnderTheRaceMusic) {
  LoopbackAudio audio;
  g_settings = CSettings{};
  ASSERT_TRUE(LoadSound("snow_sound", std::string(GLISSADE_DATA_DIR) + "/sounds/snow.wav"));
  ASSERT_TRUE(LoadMusic("race_1", std::string(GLISSADE_DATA_DIR) + "/music/race_1.ogg"));
  ApplyRaceSoundVolumes();
  const int snow = GetSoundIndex("snow_sound");
  TerrainSound sound;
  sound.Reset();
  // 0.4 s on one surface is long enough for its loop to start.
  sound.Update(snow, 0.2f);
  sound.Update(snow, 0.2f);  // a surface must last before its sound starts
  ASSERT_TRUE(Looping(snow));
  const double speeds[] = {0, 2, 8, 15, 25};  // metres per second
  double levels[5];
  float pitches[5];
  for (int i = 0; i < 5; ++i) {
    sound.FollowSpeed(speeds[i]);
    // Each level is the RMS of the left channel over kLoopbackRate / 2 rendered frames. Every
    // level must exceed the previous one by 10 % and every pitch must rise.
    levels[i] = LeftRms(RenderLoopback(kLoopbackRate / 2));
    pitches[i] = GetSoundStatus(snow).pitch;
  }
  EXPECT_LT(levels[0], 1) << "the slide sounds at a standstill";
  for (int i = 1; i < 5; ++i) {
    EXPECT_GT(levels[i], levels[i - 1] * 1.1) << speeds[i] << " m/s";
    EXPECT_GT(pitches[i], pitches[i - 1]) << speeds[i] << " m/s";
  }
  // 54 km/h, a race's usual pace: the music at least 6 dB above the slide.
  const double slide = levels[3];
  // The slide is halted so that the four seconds rendered next measure the music alone.
  HaltSound(snow);
  ASSERT_TRUE(PlayMusic(GetMusicIndex("race_1"), g_settings.music_volume));
  const double music = LeftRms(RenderLoopback(kLoopbackRate * 4));
  std::printf("slide at 0, 2, 8, 15, 25 m/s: %.0f %.0f %.0f %.0f %.0f RMS, music %.0f RMS\n",
              levels[0], levels[1], levels[2], levels[3], levels[4], music);
  EXPECT_GT(music, 2 * slide) << "the slide buries the race music";
}

// Per option value v: pickup1 is v, pickups 2 and 3 are 0.8 v, ice is 0.6 v, snow is 1.5 v capped
// at 100, and rock is 1.1 v capped at 100. For v = 67 the scaled values 53.6, 40.2 and 73.7 are
// expected as 53, 40 and 73.
TEST(RaceSoundVolumes, FollowTheSoundVolumeOption) {
  struct Case {
    int volume;
    int pickup1, pickup2, pickup3, snow, ice, rock;
  };
  const Case cases[] = {{90, 90, 72, 72, 100, 54, 99},
                        {50, 50, 40, 40, 75, 30, 55},
                        {67, 67, 53, 53, 100, 40, 73},
                        {10, 10, 8, 8, 15, 6, 11},
                        {100, 100, 80, 80, 100, 60, 100}};
  LoopbackAudio audio;
  audio.LoadEffects(
      {"pickup1", "pickup2", "pickup3", "snow_sound", "ice_sound", "rock_sound", "tree_hit"});
  auto volume = [](const char* name) { return GetSoundStatus(name).gain * 100; };
  for (const Case& c : cases) {
    g_settings.sound_volume = c.volume;
    ApplyRaceSoundVolumes();
    EXPECT_FLOAT_EQ(volume("pickup1"), c.pickup1) << c.volume;
    EXPECT_FLOAT_EQ(volume("pickup2"), c.pickup2) << c.volume;
    EXPECT_FLOAT_EQ(volume("pickup3"), c.pickup3) << c.volume;
    EXPECT_FLOAT_EQ(volume("snow_sound"), c.snow) << c.volume;
    EXPECT_FLOAT_EQ(volume("ice_sound"), c.ice) << c.volume;
    EXPECT_FLOAT_EQ(volume("rock_sound"), c.rock) << c.volume;
    EXPECT_FLOAT_EQ(volume("tree_hit"), c.volume) << "tree hits follow the option too";
  }
}

// Type 1 is the only reset marker and the last field of each item picks its type. From z = -100,
// the nearest marker up the course is the one at -80, since -90 is not a marker. From -45 no
// marker lies above, so the point goes 10 m up to -35 at the same x. From -4, 10 m up would be +6,
// which is held at -1.
TEST(ResetPoint, NearestMarkerUpTheCourseElseTenMetresUp) {
  ObjectTypes().clear();
  ObjectTypes().resize(2);
  ObjectTypes()[1].reset = true;
  g_course = CourseWorld{};
  g_course.width = 40;
  g_course.items = {{{5, 0, -50}, 1, 1, 1, 1},
                    {{6, 0, -80}, 1, 1, 1, 1},
                    {{7, 0, -90}, 1, 1, 1, 0},  // not a reset marker
                    {{8, 0, -120}, 1, 1, 1, 1}};
  Vec3 p = FindResetPoint({20, 0, -100});
  EXPECT_DOUBLE_EQ(p.x, 6);
  EXPECT_DOUBLE_EQ(p.z, -80);
  p = FindResetPoint({20, 0, -45});  // above every marker
  EXPECT_DOUBLE_EQ(p.x, 20);
  EXPECT_DOUBLE_EQ(p.z, -35);
  p = FindResetPoint({20, 0, -4});
  EXPECT_DOUBLE_EQ(p.z, -1) << "never above z = -1";
  // The global types and course are cleared afterwards so that later tests start from empty data;
  // EXPECT failures still reach this cleanup.
  ObjectTypes().clear();
  g_course = CourseWorld{};
}

// The score is 10 per herring plus the course length minus ten times the time, floored at 0 and
// truncated: 30 + 200 - 125 = 105; 200 - 300 is below 0 and gives 0; 20 + 100.5 - 100.4 gives 20.
TEST(RaceScoreTest, HerringCountAndTimeAgainstTheCourseLength) {
  EXPECT_EQ(RaceScore(3, 12.5f, 200), 30 + 200 - 125);
  EXPECT_EQ(RaceScore(0, 30.0f, 200), 0) << "a score never goes below 0";
  EXPECT_EQ(RaceScore(2, 10.04f, 100.5), static_cast<int>(20 + (100.5 - 10.04f * 10.0f)));
}

}  // namespace
