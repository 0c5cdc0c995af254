/*
 * Writes the race log: a header and one comma-separated line per frame, ending in the held
 * controls as letters that a replay reads back.
 */
#include "race/race_log.h"

#include <cstdio>

#include "race/replay.h"

std::string ControlString(const RacingControls& c) {
  std::string held;
  const bool keys[] = {c.left, c.right, c.paddle, c.brake, c.jump, c.trick};
  for (int i = 0; i < 6; ++i) {
    // Uses the same order as keys, so left gives 'L' and trick gives 'T'; all six held gives
    // "LRPBJT".
    if (keys[i]) held += "LRPBJT"[i];
  }
  return held.empty() ? "-" : held;
}

void ApplyControlString(const std::string& held, RacingControls& c) {
  // Only presence counts, so '!' and '-' are ignored: "!PB" sets paddle and brake and clears the
  // rest.
  auto has = [&](char k) { return held.find(k) != std::string::npos; };
  c.left = has('L');
  c.right = has('R');
  c.paddle = has('P');
  c.brake = has('B');
  c.jump = has('J');
  c.trick = has('T');
}

void ApplyControlColumn(const std::string& column, RaceSession& race) {
  // The release comes before the letters, so keys listed after '!' are held again for the frame.
  if (!column.empty() && column[0] == '!') ReleaseRaceControls(race);
  ApplyControlString(column, race.controls);
}

std::string RaceLogHeader() {
  return "frame,time,x,y,z,vx,vy,vz,speed,herring,airborne,finished,controls";
}

std::string RaceLogLine(long frame, RaceSession& race) {
  const RacerBody& b = race.body;
  char line[512];
  std::snprintf(line, sizeof line, "%ld,%.6f,%.6f,%.6f,%.6f,%.6f,%.6f,%.6f,%.6f,%d,%d,%d,", frame,
                static_cast<double>(race.time), b.position.x, b.position.y, b.position.z,
                b.velocity.x, b.velocity.y, b.velocity.z, b.velocity.Length(), race.herring,
                b.airborne ? 1 : 0, race.finished ? 1 : 0);
  const char* mark = race.controlsReleased ? "!" : "";
  // Cleared as it is written, so one release marks exactly one line.
  race.controlsReleased = false;
  return line + (mark + ControlString(race.controls));
}
