/*
 * Turns the game's settings into race options, then loads a race's course, scenery and character
 * in that order. It stops at the first part that fails and returns that part's reason.
 */
#include "race/race_loading.h"

#include "world/course.h"
#include "world/environment.h"

RaceOptions MakeRaceOptions(const CSettings& settings) {
  RaceOptions options;
  options.charactersDir = settings.char_dir;
  options.lens.fov = settings.fov;
  options.lens.forwardClip = settings.forward_clip_distance;
  return options;
}

std::string LoadRace(RaceSession& race, const RaceSetup& setup, const RaceOptions& options) {
  // The setup and the lens are stored before anything loads, so they hold even when loading then
  // fails.
  race.setup = setup;
  race.lens = options.lens;
  const CourseEntry* course = FindCourse(setup.course);
  if (course == nullptr) return "no course '" + setup.course + "' (GROUP/DIR) in the data folder";
  CourseLoadSettings load;
  load.mirrored = setup.mirrored;
  load.reloadItems = options.regrowTrees;
  load.tree_size = options.treeSize;
  load.tree_variation = options.treeVariation;
  load.seed = setup.seed;
  if (!LoadCourse(*course, load)) return "the course did not load";
  // Scenery is the one step that can be switched off, and it is the only step whose outcome does
  // not end the load.
  if (options.scenery) LoadEnvironment(course->environment, setup.light);
  if (!LoadRaceCharacter(race, options.charactersDir, setup.character))
    return "the character did not load";
  return {};
}
