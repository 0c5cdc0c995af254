// The race log: one line of comma-separated values per simulated frame, the same from
// glissade-sim and from the game. Its controls column, read back as a control script,
// replays the race.
#pragma once

#include <string>

#include "race/controls.h"
#include "race/race_session.h"

// The held keys as letters in the order L R P B J T (left, right, paddle, brake, jump,
// trick), or "-" when none is held.
std::string ControlString(const RacingControls& controls);
// Sets the held flags of `controls` from such a string: a letter held, any other not.
void ApplyControlString(const std::string& held, RacingControls& controls);
// A controls column starting with '!' ("!-", "!P"): the held controls and the strokes under
// way (paddling, braking, a jump charge, the turn) were let go before that frame, as the end
// of a pause lets them go. Applies such a string to `race`: released first when marked.
void ApplyControlColumn(const std::string& column, RaceSession& race);
// "frame,time,x,y,z,vx,vy,vz,speed,herring,airborne,finished,controls"
std::string RaceLogHeader();
// The line of `frame`, after its step and clock advance; no line break. Its controls carry
// the '!' mark when the controls were released since the line before (the mark is taken).
std::string RaceLogLine(long frame, RaceSession& race);
