// Startup, the frame function and the saving of user data at quit and device loss.
#pragma once

#include <string>

#include "app/state.h"
#include "render/graphics.h"

struct ProgramFlags {
  bool gameInitialised = false;  // InitGame has completed; cleared by a device loss
  bool firstStateEntered = false;
  bool finished = false;  // the quit saving has run; the shell ends the program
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

// Saves the highscores, the message log and the players file, in this order.
void SaveUserData();
// True if `path` is a folder, creating it (one level) when it does not exist.
bool EnsureDirectory(const std::string& path);
