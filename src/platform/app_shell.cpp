#include "platform/app_shell.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/state_manager.h"
#include "data/files.h"
#include "data/message_log.h"
#include "data/settings.h"
#include "render/graphics.h"
#include "render/reference_layer.h"
#include "render/screen_size.h"
#include "render/screenshot.h"

namespace {

void ReportFatal(const std::string& text) {
  std::fprintf(stderr, "glissade: %s\n", text.c_str());
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Glissade", text.c_str(), nullptr);
}

void SetContextAttributes(bool robust) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  if (robust) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_ROBUST_ACCESS_FLAG);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_RESET_NOTIFICATION, SDL_GL_CONTEXT_RESET_LOSE_CONTEXT);
  }
}

// What OpenGL the machine offers when the core 3.3 context could not be made.
std::string DescribeAvailableGl(SDL_Window* window) {
  SDL_GL_ResetAttributes();
  SDL_GLContext probe = SDL_GL_CreateContext(window);
  if (probe == nullptr) return std::string("no OpenGL context at all (") + SDL_GetError() + ")";
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  std::string found = std::string("OpenGL ") + (version ? version : "?") + " on " +
                      (renderer ? renderer : "an unknown renderer");
  SDL_GL_DeleteContext(probe);
  return found;
}

int DisplayRefreshRate(SDL_Window* window) {
  SDL_DisplayMode mode;
  int display = SDL_GetWindowDisplayIndex(window);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
    return mode.refresh_rate;
  }
  return 60;
}

}  // namespace

App::App(const LaunchOptions& options, State& firstState, std::int64_t launchNs)
    : options_(options),
      // A run of known length never grows the record; an open-ended one rarely does.
      stats_(launchNs, options.frames >= 0
                           ? static_cast<std::size_t>(std::min(options.frames, 1L << 20)) + 1
                           : 1 << 16) {
  main_ = std::make_unique<GameMain>(options_.dataDir, options_.userDir, firstState);
  g_stateManager.fixedFrameTime = options_.fixedDt;
}

void App::PlayScript(std::vector<ScriptLine> lines) {
  script_ = ScriptPlayer(std::move(lines));
}

App::~App() {
  if (controller_ != nullptr) SDL_GameControllerClose(controller_);
  DestroyDevice();
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_Quit();
}

bool App::CreateDevice() {
  for (bool robust : {true, false}) {
    SetContextAttributes(robust);
    context_ = SDL_GL_CreateContext(window_);
    if (context_ != nullptr) break;
  }
  if (context_ == nullptr || epoxy_gl_version() < 33) {
    DestroyDevice();
    ReportFatal("Glissade needs OpenGL 3.3 (core profile); this machine offers " +
                DescribeAvailableGl(window_) + ".");
    return false;
  }
  // Adaptive vsync first, then plain vsync; without either, the limiter paces frames. A
  // run with a fixed time step goes as fast as it can.
  bool unthrottled = options_.fixedDt > 0;
  bool vsync = !unthrottled && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
  if (!vsync) SDL_GL_SetSwapInterval(0);
  std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  bool virtualDisplay = driver == "offscreen" || driver == "dummy";
  limiter_.Configure(vsync && !virtualDisplay, DisplayRefreshRate(window_));
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  main_->OnDeviceReady(w, h);
  return true;
}

void App::DestroyDevice() {
  if (context_ != nullptr) {
    gfx::ShutdownGraphics();  // textures freed later find no context to touch
    SDL_GL_DeleteContext(context_);
  }
  context_ = nullptr;
}

bool App::CreateWindowAndDevice() {
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
    ReportFatal(std::string("cannot start SDL video: ") + SDL_GetError());
    return false;
  }
  SetContextAttributes(true);
  // Hidden until the options have chosen the window's size and full-screen state.
  int width = options_.width > 0 ? options_.width : 1280;
  int height = options_.height > 0 ? options_.height : 720;
  window_ = SDL_CreateWindow(
      "Glissade", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
      SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (window_ == nullptr) {
    ReportFatal(std::string("cannot open the game window: ") + SDL_GetError());
    return false;
  }
  if (!CreateDevice()) return false;
  ReadDisplayModes();
  ApplyWindowOptions();
  OpenFirstController();
  return true;
}

void App::ApplyWindowOptions() {
  // A size from the command line is a window of that size, whatever the options say.
  bool sized = options_.width > 0 && options_.height > 0;
  ScreenSize size = sized ? ScreenSize{options_.width, options_.height} : StartupScreenSize();
  SDL_SetWindowSize(window_, size.width, size.height);
  SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  g_stateManager.windowedSize = size;
  g_stateManager.windowFullscreen = g_settings.fullscreen && !sized;
  if (g_stateManager.windowFullscreen) {
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  SDL_ShowWindow(window_);
  SDL_StartTextInput();
  SizeChanged();
}

void App::ReadDisplayModes() {
  auto& modes = g_stateManager.displayModes;
  modes.clear();
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
  for (int i = 0; i < SDL_GetNumDisplayModes(display); ++i) {
    SDL_DisplayMode mode{};
    if (SDL_GetDisplayMode(display, i, &mode) != 0 || mode.w <= 0 || mode.h <= 0) continue;
    const ScreenSize size{mode.w, mode.h};
    if (std::find(modes.begin(), modes.end(), size) == modes.end()) modes.push_back(size);
  }
}

void App::ApplyDisplay() {
  g_stateManager.displayChanged = false;
  g_stateManager.windowFullscreen = g_settings.fullscreen;
  if (g_settings.fullscreen) {
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    // Back to the window this run has: the one --width and --height asked for, or the
    // size chosen on the configuration screen since.
    SDL_SetWindowFullscreen(window_, 0);
    const ScreenSize size = g_stateManager.windowedSize;
    SDL_SetWindowSize(window_, size.width, size.height);
  }
  SizeChanged();
}

void App::ToggleFullscreen() {
  // From the window as it is: a run windowed by --width and --height goes to full screen
  // even when the options ask for full screen.
  g_settings.fullscreen = !g_stateManager.windowFullscreen;
  WriteOptions();
  ApplyDisplay();
}

bool App::TakeShellKey(const SDL_KeyboardEvent& e) {
  const SDL_Keycode k = e.keysym.sym;
  if (k == SDLK_LALT || k == SDLK_RALT) altHeld_ = e.type == SDL_KEYDOWN;
  const bool alt = altHeld_ || (e.keysym.mod & KMOD_ALT) != 0;
  const bool shellKey = k == SDLK_F11 || (alt && (k == SDLK_RETURN || k == SDLK_KP_ENTER));
  if (!shellKey) return false;
  if (e.type == SDL_KEYDOWN && e.repeat == 0) ToggleFullscreen();
  return true;
}

void App::SizeChanged() {
  if (context_ == nullptr) return;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  if (w <= 0 || h <= 0) return;
  if (w == g_screen.width && h == g_screen.height) return;
  SetScreenSize(w, h);
  if (g_stateManager.current != nullptr) g_stateManager.current->OnResize();
}

void App::OpenFirstController() {
  if (controller_ != nullptr) return;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    controller_ = SDL_GameControllerOpen(i);
    if (controller_ != nullptr) return;
  }
}

void App::PollGamepad() {
  // A scripted run plays its own gamepad: a real one would make it unrepeatable.
  if (script_.Loaded()) {
    gamepad_.Poll(scriptedPad_, g_inputQueue);
  } else if (controller_ != nullptr) {
    gamepad_.Poll(ReadGamepad(controller_), g_inputQueue);
  }
}

void App::RequestClose() {
  // Closing the window is the normal way to leave: save the user data as on quit.
  if (!main_->Ready() || g_program.finished) {
    windowClosed_ = true;
    return;
  }
  closing_ = true;
  g_inputQueue.Push(InputEvent{});  // EventClosed
}

void App::HandlePointer(float x, float y, int type, int button) {
  int ww = 0, wh = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  if (context_ != nullptr) SDL_GL_GetDrawableSize(window_, &dw, &dh);
  PixelPoint p = ScalePointer(x, y, dw, dh, ww, wh);
  if (type == EventMouseMoved) {
    g_pointerX = p.x;
    g_pointerY = p.y;
    g_inputQueue.Push(MouseMoveEvent(p.x, p.y));
  } else {
    g_inputQueue.Push(MouseButtonEvent(type == EventMouseButtonPressed, p.x, p.y, button));
  }
}

void App::HandleWindowEvent(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      windowVisible_ = true;
      break;
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_MINIMIZED:
      windowVisible_ = false;
      NotifyFocusLost();
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      NotifyFocusLost();
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      SizeChanged();
      break;
    case SDL_WINDOWEVENT_CLOSE:
      RequestClose();
      break;
    default:
      break;
  }
}

void App::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:  // also SIGINT and SIGTERM, through SDL's own handlers
      RequestClose();
      break;
    case SDL_WINDOWEVENT:
      HandleWindowEvent(e.window);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (TakeShellKey(e.key)) break;
      g_inputQueue.Push(
          KeyEvent(TranslateKey(e.key.keysym.sym), e.type == SDL_KEYUP, e.key.repeat != 0));
      break;
    case SDL_TEXTINPUT:
      for (int c : DecodeUtf8(e.text.text)) g_inputQueue.Push(TextEvent(c));
      break;
    case SDL_MOUSEMOTION:
      HandlePointer(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y),
                    EventMouseMoved);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      HandlePointer(
          static_cast<float>(e.button.x), static_cast<float>(e.button.y),
          e.type == SDL_MOUSEBUTTONDOWN ? EventMouseButtonPressed : EventMouseButtonReleased,
          e.button.button);
      break;
    case SDL_MOUSEWHEEL:
      g_inputQueue.Push(
          MouseWheelEvent(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y));
      break;
    case SDL_CONTROLLERDEVICEADDED:
      OpenFirstController();
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (controller_ != nullptr &&
          SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_)) == e.cdevice.which) {
        SDL_GameControllerClose(controller_);
        controller_ = nullptr;
        gamepad_.Reset();
        OpenFirstController();
      }
      break;
    default:
      break;
  }
}

void App::PumpEvents(bool wait) {
  SDL_Event e;
  if (wait && SDL_WaitEvent(&e)) HandleEvent(e);
  while (SDL_PollEvent(&e)) HandleEvent(e);
}

void App::RunFrame() {
  if (context_ != nullptr && gfx::GraphicsResetDetected()) {
    LogMessage("the OpenGL context was lost; restarting the graphics");
    main_->OnDeviceLost();
    DestroyDevice();
  }
  if (context_ == nullptr && !CreateDevice()) {
    windowClosed_ = true;
    return;
  }
  if (options_.frames >= 0 && framesRun_ >= options_.frames) RequestQuit();
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  const State* shownBefore = g_stateManager.current;
  main_->Frame({w, h});
  TakeScreenshots(w, h);
  if (g_stateManager.displayChanged) ApplyDisplay();
  ++framesRun_;
  SDL_GL_SwapWindow(window_);
  limiter_.AfterPresent(options_.fixedDt > 0 ? 0 : g_settings.framerate);
  stats_.FrameEnded(SteadyClockNanoseconds());
  CountFrameAllocations(shownBefore);
  if (g_program.finished) windowClosed_ = true;
}

// Everything allocated since the frame before counts for this one: its events, its script
// lines, its drawing and its presentation, the driver's work included. The frame that quits
// saves the user data and is left out; so is a frame that meets a drawing state for the
// first time, whose shader variant is built (and compiled by the driver) then.
void App::CountFrameAllocations(const State* shownBefore) {
  if (allocationCounter_ == nullptr) return;
  const std::uint64_t count = allocationCounter_();
  const std::uint64_t made = count - allocationsBefore_;
  allocationsBefore_ = count;
  const long programs = gfx::ShaderProgramsBuilt();
  const bool buildingShaders = programs != programsBefore_;
  programsBefore_ = programs;
  if (g_stateManager.current != shownBefore) allocations_.ScreenChanged();
  if (!g_stateManager.quitRequested) allocations_.FrameEnded(made, FrameTime, buildingShaders);
}

void App::TakeScreenshots(int width, int height) {
  for (const ScreenshotRequest& shot : options_.screenshots) {
    if (shot.frame != framesRun_) continue;
    if (!SaveScreenshot(shot.file, width, height)) {
      std::fprintf(stderr, "glissade: cannot write the picture of frame %ld to %s\n", shot.frame,
                   shot.file.c_str());
      if (g_program.exitStatus == 0) g_program.exitStatus = 1;
    }
  }
}

void App::PlayScriptedInput(bool framesRunning) {
  auto deliver = [this](const SDL_Event& e) { HandleEvent(e); };
  if (framesRunning) {
    script_.PlayUntil(framesRun_, deliver, scriptedPad_);
  } else {
    script_.PlayNext(deliver, scriptedPad_);
  }
}

// Frames of the reference layer in the game's window after the run, timed as the run's
// frames are (from one presented frame's end to the next's); the median in milliseconds.
double App::MeasureReferenceLayer(long frames) {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  ReferenceLayer layer;
  std::vector<std::int64_t> durations;
  durations.reserve(static_cast<std::size_t>(frames));
  constexpr int kWarmUp = 10;  // the layer's shader variant is built in the first
  std::int64_t last = SteadyClockNanoseconds();
  for (long i = 0; i < frames + kWarmUp; ++i) {
    layer.DrawFrame(w, h);
    SDL_GL_SwapWindow(window_);
    const std::int64_t now = SteadyClockNanoseconds();
    if (i >= kWarmUp) durations.push_back(now - last);
    last = now;
  }
  std::sort(durations.begin(), durations.end());
  return static_cast<double>(durations[durations.size() / 2]) / 1e6;
}

int App::Finish() {
  for (const ScreenshotRequest& shot : options_.screenshots) {
    if (shot.frame < framesRun_) continue;
    std::fprintf(stderr, "glissade: no picture of frame %ld: the game ended after %ld frames\n",
                 shot.frame, framesRun_);
    if (g_program.exitStatus == 0) g_program.exitStatus = 1;
  }
  if (options_.frameStats) {
    const FrameStatsSummary summary = stats_.Summarise();
    std::printf("%s\n%s\n", FrameStats::Format(summary).c_str(),
                FrameStats::FormatPairs(summary).c_str());
    if (options_.layerFrames > 0 && context_ != nullptr) {
      std::printf("layer-stats: frames %ld median_ms %.2f\n", options_.layerFrames,
                  MeasureReferenceLayer(options_.layerFrames));
    }
    if (allocationCounter_ != nullptr) {
      std::printf("%s\n", FrameAllocations::Format(allocations_.Summarise()).c_str());
    }
  }
  std::fflush(stdout);
  return g_program.exitStatus;
}

int App::Run() {
  if (!CreateWindowAndDevice()) return 1;
  while (!windowClosed_) {
    // Hidden or minimised: no frames and no gamepad polling, just wait for events; the
    // quit path still runs its frame so that the user data is saved. A script keeps
    // playing meanwhile, line by line, since no frame comes to count.
    bool active = windowVisible_ || closing_;
    PumpEvents(!active && !script_.Pending());
    if (windowClosed_) break;
    PlayScriptedInput(active);
    if (windowClosed_) break;
    if (!windowVisible_ && !closing_) continue;
    PollGamepad();
    RunFrame();
  }
  return Finish();
}
