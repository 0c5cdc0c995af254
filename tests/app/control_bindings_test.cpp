// controls.txt: what the game writes it reads back the same, and a damaged file never
// gives the racing screen an unknown or doubled key.
#include "app/control_bindings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Turns an action into its index in the per-action keys and pad arrays of ControlBindings.
std::size_t At(RaceAction a) {
  return static_cast<std::size_t>(a);
}

TEST(ControlBindings, WhatIsWrittenIsReadBackTheSame) {
  ControlBindings b = DefaultControlBindings();
  // Key slots are given as pairs, with KeyUnknown standing for an empty second slot that the round
  // trip must keep empty.
  b.keys[At(RaceAction::SteerLeft)] = {key::Letter('J'), key::KeyUnknown};
  b.keys[At(RaceAction::Jump)] = {key::Comma, key::Period};
  b.keys[At(RaceAction::FrameRate)] = {key::Function(12), key::Shift};
  b.pad[At(RaceAction::Trick)] = kNoPadButton;
  b.pad[At(RaceAction::View1)] = 1;
  b.deadZone = 35;
  std::string problems;
  // Formatting then parsing must give back an equal set with nothing reported, and rebinding must
  // replace the default: 'A', the old steering key, maps to no action afterwards.
  EXPECT_EQ(ParseControlBindings(FormatControlBindings(b), problems), b);
  EXPECT_EQ(problems, "");
  EXPECT_EQ(ActionOfKey(b, key::Letter('J')), static_cast<int>(RaceAction::SteerLeft));
  EXPECT_EQ(ActionOfKey(b, key::Letter('A')), -1) << "the old key still steers";
  EXPECT_EQ(ActionOfKey(b, key::Left), -1);
  EXPECT_EQ(ActionOfPadButton(b, 1), static_cast<int>(RaceAction::View1));
}

TEST(ControlBindings, EveryKeyNameReadsBackAsItsKey) {
  // Walks every key code from A to F12; codes whose name is empty have no text form and are
  // skipped.
  for (GameKey k = key::A; k <= key::F12; ++k) {
    const std::string name = KeyName(k);
    if (!name.empty()) {
      EXPECT_EQ(KeyFromName(name), k) << name;
    }
  }
  for (int b = 0; b < kPadButtonCount; ++b) EXPECT_EQ(PadButtonFromName(PadButtonName(b)), b);
  // A lower-case letter name reads back as the same key as its capital.
  EXPECT_EQ(KeyFromName("j"), key::Letter('J'));
}

struct DamagedCase {
  const char* what;
  const char* text;
  bool defaults;        // the whole file is dropped
  const char* message;  // part of what is reported ("" for nothing)
};

TEST(ControlBindings, ADamagedFileFallsBackWithAMessage) {
  // An unknown action drops only its own record, while a bad key, a bad button, a doubled binding
  // or a bad dead zone drops the whole file; jump on A clashes with A already steering in the
  // defaults, so the defaults come back.
  const DamagedCase cases[] = {
      {"empty", "", true, ""},
      {"garbage", "\x01\x02 not a list at all\n", true, "no control the game can read"},
      {"unknown action", "*[action]fly[key]J\n*[action]jump[key]K\n", false,
       "unknown action 'fly'"},
      {"unknown key", "*[action]jump[key]Hyper\n", true, "unknown key 'Hyper'"},
      {"unknown button", "*[action]jump[pad]z9\n", true, "unknown gamepad button 'z9'"},
      {"one key for two actions", "*[action]jump[key]A\n", true, "two actions"},
      {"one button for two", "*[action]jump[pad]a\n", true, "two actions"},
      {"dead zone out of range", "*[dead_zone]99\n", true, "dead zone"},
      {"dead zone not a number", "*[dead_zone]wide\n", true, "dead zone"},
  };
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string problems;
    const ControlBindings b = ParseControlBindings(c.text, problems);
    if (c.defaults) {
      EXPECT_EQ(b, DefaultControlBindings());
    }
    // Finding an empty message always succeeds, so for the empty case the check below requires
    // that nothing at all was reported.
    EXPECT_NE(problems.find(c.message), std::string::npos) << problems;
    if (*c.message == '\0') {
      EXPECT_EQ(problems, "");
    }
  }
  // The same file as the unknown-action case: the jump record beside the unknown one still binds
  // K.
  std::string problems;
  const ControlBindings partly =
      ParseControlBindings("*[action]fly[key]J\n*[action]jump[key]K\n", problems);
  EXPECT_EQ(ActionOfKey(partly, key::Letter('K')), static_cast<int>(RaceAction::Jump))
      << "a readable record beside an unknown one is used";
}

}  // namespace
