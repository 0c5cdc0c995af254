// Startup, the frame function and the saving of user data at quit and device loss.
#pragma once

#include <optional>
#include <string>

#include "app/state.h"
#include "render/graphics.h"

// A practice race asked for on the command line: once the splash screen has loaded the
// catalogues, the game goes straight to loading this race.
struct PracticeRequest {
  std::string course;                 // GROUP/DIR, as the course catalogue names it
  int light = 0, snow = 0, wind = 0;  // 0..3 each
  bool mirrored = false;
};

struct ProgramFlags {
  bool gameInitialised = false;  // InitGame has completed; cleared by a device loss
  bool firstStateEntered = false;
  bool finished = false;  // the quit saving has run; the shell ends the program
  int exitStatus = 0;     // what the process returns once the game has ended
  // The seed of every race's random streams and of the menus' snow; the clock's time when
  // none is given, chosen when the game starts.
  std::optional<unsigned> seed;
  std::optional<PracticeRequest> practice;
  std::string raceLogPath;  // where the racing screen writes its log; empty: no log
  // A picture of the frame asked for by a screen (C while racing): the frame is saved as a
  // PNG to this path once it is drawn, the path is then emptied and `frameCaptured` says
  // whether the file was written.
  std::string frameCapturePath;
  bool frameCaptured = false;
};

extern ProgramFlags g_program;

// The frame driver the platform shell calls: when a GL context is ready, once per frame,
// and when the context is lost.
class GameMain {
 public:
  GameMain(std::string dataDir, std::string userDir, State& firstState)
      : dataDir_(std::move(dataDir)), userDir_(std::move(userDir)), first_(firstState) {}

  // `outputWidth` x `outputHeight` is the drawable size in pixels (0 if not known yet).
  void OnDeviceReady(int outputWidth, int outputHeight);
  void Frame(const gfx::FrameTarget& target);
  void OnDeviceLost();
  bool Ready() const { return ready_; }

 private:
  void InitGame();

  std::string dataDir_, userDir_;
  State& first_;
  bool ready_ = false;
};

// Ends the game through the normal quit path (user data saved) with this process exit
// status; a screen that cannot go on (a course that fails to load) asks for 1.
void RequestQuitWithStatus(int status);
// Saves the highscores, the message log and the players file, in this order.
void SaveUserData();
// True if `path` is a folder, creating it (one level) when it does not exist.
bool EnsureDirectory(const std::string& path);
