/*
 * Puts a stuck rider back on the course. CReset::OnFrame adds up the frame times. After half a
 * second it moves the body once to the spot FindResetPoint gives, and after one second it enters
 * racing again. Meanwhile it draws the scene with the character blinking and keeps the race clock
 * running. OnEnter clears that state for each visit.
 */
#include "states/reset_screen.h"

#include <algorithm>

#include "app/state_manager.h"
#include "race/camera.h"
#include "race/physics.h"
#include "states/screens.h"
#include "world/course.h"

Vec3 FindResetPoint(const Vec3& position) {
  const auto& types = ObjectTypes();
  const Vec3* best = nullptr;
  auto consider = [&](const Vec3& pos, int type) {
    bool marker = type >= 0 && type < static_cast<int>(types.size()) && types[type].reset;
    // Up the course means a larger z, and the smallest such z is the nearest marker: from z =
    // -100, markers at -80 and -50 give -80.
    if (marker && pos.z > position.z && (best == nullptr || pos.z < best->z)) best = &pos;
  };
  for (const ItemEntry& item : g_course.items) consider(item.pos, item.type);
  for (const TreeEntry& tree : g_course.trees) consider(tree.pos, tree.type);
  if (best != nullptr) return {best->x, 0, best->z};
  // From z = -5 the fallback z is min(5, -1) = -1.
  return {g_course.width / 2, 0, std::min(position.z + 10, -1.0)};
}

void CReset::OnEnter() {
  elapsed_ = 0;
  placed_ = false;
  frames_ = 0;
}

// The clock is the sum of the frame times, so that a scripted run with a fixed time step
// resets at the same frame every time.
void CReset::OnFrame(float timeStep) {
  RaceSession& s = scene_.session;
  elapsed_ += timeStep;
  if (elapsed_ > 0.5f && !placed_) {
    Vec3 p = FindResetPoint(s.body.position);
    s.body.position.x = p.x;
    s.body.position.z = p.z;
    PlaceAtStart(s.body);
    RecordRacePlacement(scene_, p);
    placed_ = true;
  }
  UpdateView(s.body, s.camera, std::min(timeStep, kMaxRaceStep));
  RaceDrawSwitches switches;
  switches.character = (frames_++ / 4) % 2 == 0;
  DrawRaceScene(scene_, switches, timeStep);
  AdvanceRaceClock(s, std::min(timeStep, kMaxRaceStep));
  RecordRaceClock(scene_, std::min(timeStep, kMaxRaceStep));
  if (elapsed_ > 1.0f) g_racing.Enter(RacingEntry::AfterReset);
}
