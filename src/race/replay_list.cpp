/*
 * Builds the replay list from the .rpl files of a replays folder and of each player folder under
 * its ghosts/, reading only each file's header. A CourseFits made per listing caches each course's
 * fingerprint, so FitOf hashes a course folder at most once however many replays name it. The
 * entries are sorted by file time, then regrouped by course name. Renaming and deleting act on the
 * file an entry names and leave the entry as it was, so the list must be read again afterwards.
 */
#include "race/replay_list.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "data/files.h"
#include "world/course.h"

namespace fs = std::filesystem;

namespace {

// A file whose time cannot be read gets 0, so it sorts after every dated replay.
std::time_t Modified(const fs::path& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_mtime : 0;
}

// The courses the replays are judged against: their folder, and the fingerprint of each
// course's files, read once for the list.
struct CourseFits {
  // Held by reference to the caller's string, so a CourseFits must not outlive it.
  const std::string& coursesDir;
  std::map<std::string, std::string> fingerprints;  // by GROUP/DIR
};

// Whether the replay can be played.
ReplayFit FitOf(ReplayListEntry& e, CourseFits& courses) {
  const CourseEntry* course = FindCourse(e.header.course);
  // Set before any early return, so replays of another version still group under their course's
  // name.
  e.courseName = course != nullptr ? course->name : e.header.course;
  // The version is checked first: a replay of another version on a missing course is OtherVersion,
  // not NoCourse.
  if (e.header.version != ReplayGameVersion()) return ReplayFit::OtherVersion;
  if (course == nullptr) return ReplayFit::NoCourse;
  auto& fingerprints = courses.fingerprints;
  auto known = fingerprints.find(e.header.course);
  if (known == fingerprints.end()) {
    const std::string folder = JoinPath(JoinPath(courses.coursesDir, course->group), course->dir);
    known = fingerprints.emplace(e.header.course, CourseFingerprint(folder)).first;
  }
  return known->second == e.header.fingerprint ? ReplayFit::Playable : ReplayFit::CourseChanged;
}

void AddFolder(const fs::path& folder, bool ghosts, std::vector<ReplayListEntry>& out,
               CourseFits& courses) {
  std::error_code code;
  for (const auto& item : fs::directory_iterator(folder, code)) {
    // An error from is_regular_file counts as false, so that item is skipped; the extension match
    // is case-sensitive.
    if (!item.is_regular_file(code) || item.path().extension() != ".rpl") continue;
    ReplayListEntry e;
    e.path = item.path().string();
    e.name = item.path().stem().string();
    e.ghost = ghosts;
    e.modified = Modified(item.path());
    std::string error;
    if (LoadReplayHeader(e.path, e.header, error)) {
      e.fit = FitOf(e, courses);
    } else {
      // The fit keeps its default Damaged, and every unreadable replay groups under "?".
      e.courseName = "?";
    }
    out.push_back(std::move(e));
  }
}

}  // namespace

std::vector<ReplayListEntry> ListReplays(const std::string& folder, const std::string& coursesDir) {
  std::vector<ReplayListEntry> all;
  CourseFits courses{coursesDir, {}};
  AddFolder(folder, false, all, courses);
  std::error_code code;
  // Each player folder's files are marked as ghosts; a missing ghosts folder adds nothing.
  for (const auto& player : fs::directory_iterator(fs::path(folder) / "ghosts", code)) {
    if (player.is_directory(code)) AddFolder(player.path(), true, all, courses);
  }
  // Newest first, then each course gathered at the place of its newest replay.
  std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
    // Equal times fall back to the name; stable_sort keeps directory order for entries equal in
    // both.
    return a.modified != b.modified ? a.modified > b.modified : a.name < b.name;
  });
  // Course names in the order they first appear in the sorted list, which is the order of their
  // newest replays. Sorted entries A(X), B(Y), C(X) give courses X, Y and the result A, C, B.
  std::vector<std::string> order;
  for (const auto& e : all) {
    if (std::find(order.begin(), order.end(), e.courseName) == order.end())
      order.push_back(e.courseName);
  }
  std::vector<ReplayListEntry> grouped;
  for (const std::string& course : order) {
    for (auto& e : all) {
      if (e.courseName == course) grouped.push_back(e);
    }
  }
  return grouped;
}

bool ValidReplayName(const std::string& name) {
  // The size counts bytes, so a name of multi-byte UTF-8 characters reaches the limit sooner than
  // 40 characters.
  if (name.empty() || name.size() > 40 || name[0] == '.') return false;
  for (unsigned char c : name) {
    // Below 32 are the control characters, and 127 is DEL.
    if (c < 32 || c == '/' || c == '\\' || c == '[' || c == ']' || c == '#' || c == 127)
      return false;
  }
  return true;
}

bool RenameReplay(const ReplayListEntry& entry, const std::string& name, std::string& error) {
  if (entry.ghost) {
    error = "a ghost keeps its name: it is found by its course";
    return false;
  }
  if (!ValidReplayName(name)) {
    error = "a name of 1 to 40 characters without / \\ [ ] # and not starting with '.'";
    return false;
  }
  const fs::path target = fs::path(entry.path).parent_path() / (name + ".rpl");
  std::error_code code;
  // Checked first because fs::rename would silently replace an existing file of that name.
  if (fs::exists(target, code)) {
    error = "a replay named '" + name + "' is there already";
    return false;
  }
  fs::rename(entry.path, target, code);
  if (code) {
    error = "cannot rename " + entry.path + ": " + code.message();
    return false;
  }
  return true;
}

bool DeleteReplay(const ReplayListEntry& entry, std::string& error) {
  std::error_code code;
  // remove returns false for a file already gone; that is reported without an error message
  // suffix.
  if (!fs::remove(entry.path, code) || code) {
    error = "cannot delete " + entry.path + (code ? ": " + code.message() : "");
    return false;
  }
  return true;
}
