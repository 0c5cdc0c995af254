// One frame of a course as the racing screen shows it, rendered without a window.
#pragma once

#include <string>

struct SnapshotOptions {
  std::string dataDir, course, out;  // course: GROUP/DIR
  int light = 0;
  double distance = 0;  // metres down the course from the start
  int view = 2;
  std::string character;  // a folder of the character list; "" the first character
  double orbit = 0;       // degrees the camera is turned round the rider (90: its left side)
  int width = 1280, height = 720;
  int detail = -1;  // -1: the options' detail level
  bool mirrored = false;
  bool fullPixelStage = false;  // every draw through the whole pixel stage, no shortcuts
  bool skyFirst = false;        // sky and fog bands under the terrain, not behind it
  bool terrainPasses = false;   // the terrain one pass per type, not blended in one pass
};

bool ParseSnapshotArgs(int argc, char** argv, SnapshotOptions& o, std::string& error);

// Loads the course, its environment and the first character, and places the rider and
// the camera. False with a message when something cannot be loaded.
bool PrepareScene(const SnapshotOptions& o, std::string& error);
// Draws sky, fog bands, terrain, objects and the character into the current frame.
void DrawScene();
// The parts of the scene a frame can leave out, to weigh each against the whole.
struct SceneParts {
  bool sky = false, fog = false, terrain = false, trees = false, character = false;
};
// The scene as DrawScene draws it, without the parts set in `left`.
void DrawSceneWithout(const SceneParts& left);
// Moves the rider `metres` further down the course, across to the line farthest from the
// trees (where a race passes, not through the woods), and updates the camera.
void MoveScene(double metres);
