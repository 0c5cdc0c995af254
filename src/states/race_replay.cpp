/*
 * Records each race as a list of events and plays a loaded replay back through the same race
 * screens. A replay to play is loaded and version-checked, then PrepareReplayRace puts its course
 * and conditions into the game context. BeginRaceRecording fills the recording's header when the
 * race begins. Each racing frame calls BeginReplayFrame before stepping and EndReplayFrame after.
 * Placement, clock and resume events are added only when not playing back. At race over,
 * KeepRaceReplay writes last.rpl and may replace the ghost, and KeepReplayCopy writes a
 * timestamped copy.
 */
#include "states/race_replay.h"

#include "app/game_main.h"
#include "app/state_manager.h"
#include "data/files.h"
#include "data/message_log.h"
#include "data/settings.h"
#include "game/game_context.h"
#include "game/highscores.h"
#include "game/practice_start.h"
#include "race/ghost.h"
#include "states/race_scene.h"
#include "world/course.h"

namespace {

// Room for four and a half minutes of racing at 60 frames a second (some 2.5 MB), made before
// the race starts, so that recording a race allocates nothing while it runs; a longer or
// faster-framed race grows the list by doubling.
constexpr std::size_t kReservedEvents = 1 << 14;

std::string CourseFolderOf(const CourseEntry& e) {
  return JoinPath(JoinPath(g_settings.courses_dir, e.group), e.dir);
}

// The next event of the playback, applied; false once there is none.
bool PlayNextEvent(RaceReplay& r, RaceSession& race, float& dt) {
  // next only grows, so each event of the playback is applied once.
  if (r.next >= r.playback.events.size()) return false;
  const ReplayEvent& e = r.playback.events[r.next++];
  ApplyReplayEvent(race, e);
  // Only a Step event carries a frame's time step; other kinds are applied and leave dt as it was.
  if (e.kind == ReplayEventKind::Step) dt = e.dt;
  // Played events are also appended to the recording, so the recording holds what was played.
  r.recording.events.push_back(e);
  return true;
}

}  // namespace

bool LoadReplayToPlay(const std::string& path, RaceReplay& replay, std::string& error) {
  Replay loaded;
  if (!LoadReplay(path, loaded, error)) return false;
  // The version strings must match exactly; any other version is refused with both versions named.
  if (loaded.header.version != ReplayGameVersion()) {
    error = path + ": the replay was raced with version " + loaded.header.version +
            " of the game, this is " + ReplayGameVersion();
    return false;
  }
  replay.playback = std::move(loaded);
  replay.playing = true;
  replay.next = 0;
  return true;
}

std::string PrepareReplayRace(RaceReplay& replay) {
  const ReplayHeader& h = replay.playback.header;
  const CourseEntry* course = FindCourse(h.course);
  if (course == nullptr) return "no course '" + h.course + "' in the data folder";
  // The course's files on disk are checked against the header; a non-empty mismatch text aborts
  // the preparation.
  std::string mismatch = ReplayMismatch(h, CourseFolderOf(*course));
  if (!mismatch.empty()) return mismatch;
  StartPractice(*course, {h.light, h.snow, h.wind, h.mirrored});
  // Written after StartPractice, so the context holds the replay's character and tree settings.
  g_context.character = h.character;
  g_context.course_settings.tree_size = h.treeSize;
  g_context.course_settings.tree_variation = h.treeVariation;
  return {};
}

void BeginRaceRecording(RaceScene& scene) {
  RaceReplay& r = scene.replay;
  ReplayHeader& h = r.recording.header;
  r.recording.events.clear();
  r.recording.events.reserve(kReservedEvents);
  // The header is reset, so no field of the previous race carries over into this one.
  h = ReplayHeader{};
  h.version = ReplayGameVersion();
  if (g_course.entry != nullptr) {
    h.course = CourseKey(*g_course.entry);
    h.fingerprint = CourseFingerprint(g_course.folder);
  }
  h.objects = CourseObjectsHash();
  h.character = g_context.character;
  h.player = RacePlayerName();
  h.mirrored = g_context.course_settings.mirrored;
  h.light = g_context.light;
  h.snow = g_context.snow;
  h.wind = g_context.wind;
  h.treeSize = g_context.course_settings.tree_size;
  h.treeVariation = g_context.course_settings.tree_variation;
  // 0 when the program has no seed set.
  h.seed = g_program.seed.value_or(0);
  // The rest is for playback only: the event cursor is rewound and the course objects are
  // compared.
  if (!r.playing) return;
  r.next = 0;
  r.exhausted = false;
  // When the loaded course objects differ from the replay's, playback is marked ended at once, and
  // BeginReplayFrame returns a negative step from the first frame.
  if (h.objects != r.playback.header.objects) {
    LogMessage("the replay's course objects differ from the loaded ones");
    r.exhausted = true;
  }
}

void RecordRaceResume(RaceScene& scene, bool placed) {
  // During playback, resume events come from the replay itself through PlayNextEvent, so nothing
  // is added here.
  if (scene.replay.playing) return;
  AddReplayEvent(scene.replay.recording,
                 placed ? ReplayEventKind::Restart : ReplayEventKind::Resume);
}

float BeginReplayFrame(RaceScene& scene, float dt) {
  RaceReplay& r = scene.replay;
  if (!r.playing) {
    // Recording: the frame's inputs are stored and the caller's dt is used unchanged.
    BeginReplayStep(r.recording, scene.session, dt);
    return dt;
  }
  // Events are applied until a Step sets a step of 0 or more. For example, Reset, Clock,
  // Step(0.016) applies all three and returns 0.016. If the events run out first, the result stays
  // -1.
  float step = -1;
  while (!r.exhausted && step < 0) {
    if (!PlayNextEvent(r, scene.session, step)) r.exhausted = true;
  }
  return step;
}

void EndReplayFrame(RaceScene& scene) {
  EndReplayStep(scene.replay.recording, scene.session);
}

void RecordRacePlacement(RaceScene& scene, const Vec3& point) {
  if (!scene.replay.playing)
    AddReplayEvent(scene.replay.recording, ReplayEventKind::Reset, 0, point);
}

void RecordRaceClock(RaceScene& scene, float dt) {
  if (!scene.replay.playing) AddReplayEvent(scene.replay.recording, ReplayEventKind::Clock, dt);
}

std::string RacePlayerName() {
  return g_context.player >= 0 ? CurrentPlayerName() : "";
}

bool KeepReplayCopy(const RaceScene& scene, std::time_t when, std::string& path) {
  const RaceReplay& r = scene.replay;
  if (r.playing || r.recording.events.empty()) return false;
  std::string name = r.recording.header.course;
  // Path separators in the course key become dashes, so the file name stays in the replays folder:
  // "group/dir" becomes "group-dir".
  for (char& c : name) {
    if (c == '/' || c == '\\') c = '-';
  }
  std::tm local{};
  char stamp[32];
  // A failed local-time conversion, or a stamp that does not fit the buffer, gives no copy.
  if (localtime_r(&when, &local) == nullptr ||
      std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local) == 0) {
    return false;
  }
  const std::string folder = ReplayFolder();
  // path is filled in before the folder is created, so it is set even when a later step fails.
  path = JoinPath(folder, name + "-" + stamp + ".rpl");
  if (!MakeDirectories(folder)) {
    LogMessage("cannot create the replay folder " + folder);
    return false;
  }
  if (!SaveReplay(path, r.recording)) return false;
  LogMessage("the race's replay is kept as " + path);
  return true;
}

std::string ReplayFolder() {
  return JoinPath(g_settings.user_dir, "replays");
}

void KeepRaceReplay(RaceScene& scene) {
  RaceReplay& r = scene.replay;
  if (r.playing || r.recording.events.empty()) return;
  if (!MakeDirectories(ReplayFolder())) {
    LogMessage("cannot create the replay folder " + ReplayFolder());
    return;
  }
  // The herring count and score are taken now, at race over, after the race has ended.
  r.recording.header.herring = scene.session.herring;
  r.recording.header.score = g_context.score;
  SaveReplay(JoinPath(ReplayFolder(), "last.rpl"), r.recording);
  // A finished practice run becomes the player's ghost of the course when it is faster.
  const ReplayHeader& h = r.recording.header;
  // Only a finished, unaborted practice run is offered; KeepGhostIfFaster compares it with the
  // ghost already kept.
  if (g_context.game_type == 0 && !g_context.race_aborted && h.finished) {
    KeepGhostIfFaster(GhostPath(g_settings.user_dir, h.player, h.course, h.mirrored), r.recording);
  }
}
