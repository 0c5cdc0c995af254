// The platform shell: the SDL window and OpenGL context, the main loop, input translation
// into the game's event queue, presentation and frame pacing.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "app/game_main.h"
#include "platform/frame_limiter.h"
#include "platform/frame_stats.h"
#include "platform/input_script.h"
#include "platform/input_translation.h"
#include "platform/launch_options.h"

class App {
 public:
  // `launchNs`: when the process started, on the steady clock (for `--frame-stats`).
  App(const LaunchOptions& options, State& firstState, std::int64_t launchNs);
  ~App();
  // The program's count of heap allocations so far, read at the end of every frame for
  // `--frame-stats`; without one, no allocations are reported.
  using AllocationCounter = std::uint64_t (*)();
  void CountAllocationsWith(AllocationCounter counter) { allocationCounter_ = counter; }
  // Input played in as the frames come, instead of a real gamepad's.
  void PlayScript(std::vector<ScriptLine> lines);
  // Runs until the game finishes or the window is closed; returns the exit status.
  int Run();

 private:
  bool CreateWindowAndDevice();
  bool CreateDevice();
  void DestroyDevice();
  void ApplyWindowOptions();
  // The full-screen state and window size of g_settings on the window, at once.
  void ApplyDisplay();
  // F11 or Alt+Return, on any screen: full screen on or off, saved in options.txt.
  void ToggleFullscreen();
  void ReadDisplayModes();
  // A key event the shell keeps for itself (the full-screen keys); false for the game's.
  bool TakeShellKey(const SDL_KeyboardEvent& e);
  void PumpEvents(bool wait);
  void HandleEvent(const SDL_Event& e);
  void HandleWindowEvent(const SDL_WindowEvent& e);
  void HandlePointer(float x, float y, int type, int button = 0);
  void OpenFirstController();
  void PollGamepad();
  void SizeChanged();
  void RequestClose();
  void PlayScriptedInput(bool framesRunning);
  void RunFrame();
  void TakeScreenshots(int width, int height);
  void CountFrameAllocations(const State* shownBefore);
  int Finish();
  double MeasureReferenceLayer(long frames);

  LaunchOptions options_;
  std::unique_ptr<GameMain> main_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  SDL_GameController* controller_ = nullptr;
  GamepadPoller gamepad_;
  bool altHeld_ = false;  // either Alt key is down (tracked from the key events)
  ScriptPlayer script_;
  GamepadReading scriptedPad_;  // what a script has pressed and pushed so far
  FrameLimiter limiter_;
  FrameStats stats_;
  FrameAllocations allocations_;
  AllocationCounter allocationCounter_ = nullptr;
  std::uint64_t allocationsBefore_ = 0;  // the count at the end of the frame before
  long programsBefore_ = 0;              // shader variants built by then
  bool windowClosed_ = false;
  bool windowVisible_ = true;
  bool closing_ = false;  // the quit path runs frames until the user data is saved
  long framesRun_ = 0;
};
