// The replays kept in the user folder, as the replay list shows them: the kept races of
// replays/ and the ghosts of replays/ghosts/PLAYER/, each with what its header says and
// whether it can be played on the game and the courses as they are now.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "race/replay.h"

enum class ReplayFit {
  Playable,
  OtherVersion,   // raced with another version of the game
  CourseChanged,  // the course's files are not the ones it was raced on
  NoCourse,       // the course is not in the data folder
  Damaged,        // the header cannot be read
};

struct ReplayListEntry {
  std::string path;
  std::string name;  // the file name without ".rpl"
  bool ghost = false;
  ReplayHeader header;  // as read; meaningless when Damaged
  std::time_t modified = 0;
  std::string courseName;  // as the course list names it; GROUP/DIR when it is not there
  ReplayFit fit = ReplayFit::Damaged;
};

// Every replay of `folder` (the user folder's replays/) and its ghosts, grouped by course:
// the courses in the order of their newest replay, the newest first within a course;
// whether each fits is judged against the course files under `coursesDir`. Files that are
// not regular files are left out.
std::vector<ReplayListEntry> ListReplays(const std::string& folder, const std::string& coursesDir);

// A name a kept replay can be given: 1 to 40 characters, none of them a path separator,
// a bracket, '#' or a control character, not starting with '.'; false otherwise.
bool ValidReplayName(const std::string& name);
// Renames a kept replay in its folder to NAME.rpl; false with `error` when the name cannot
// be used, is taken, or the file cannot be renamed. Ghosts keep their names.
bool RenameReplay(const ReplayListEntry& entry, const std::string& name, std::string& error);
// Deletes the replay's file; false with `error` when it cannot.
bool DeleteReplay(const ReplayListEntry& entry, std::string& error);
