/*
 * Takes a screenshot in steps across frames. Request finds a free file name and arms the capture.
 * The next Frame hands that path to g_program so that the frame's end saves it, and the Frame
 * after reads g_program.frameCaptured and reports the result. The report line then draws for four
 * seconds of summed frame time.
 */
#include "states/screen_capture.h"

#include "app/game_main.h"
#include "data/files.h"
#include "data/message_log.h"
#include "data/settings.h"
#include "data/translations.h"
#include "gui/menu_style.h"
#include "render/render_mode.h"
#include "render/screen_size.h"

namespace {

constexpr float kMessageSeconds = 4;

}  // namespace

std::string ScreenshotPath(const std::string& userDir, std::time_t when) {
  std::tm local{};
  char stamp[32];
  if (localtime_r(&when, &local) == nullptr ||
      std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local) == 0) {
    return "";
  }
  const std::string base =
      JoinPath(JoinPath(userDir, "screenshots"), "glissade-" + std::string(stamp));
  std::string path = base + ".png";
  // If the .png name exists, it tries -2, then -3, until a name is free.
  for (int n = 2; FileExists(path); ++n) path = base + "-" + std::to_string(n) + ".png";
  return path;
}

void ScreenCapture::Request() {
  if (state_ != Idle) return;
  path_ = ScreenshotPath(g_settings.user_dir, std::time(nullptr));
  const std::string folder = JoinPath(g_settings.user_dir, "screenshots");
  // On failure the state stays Idle and the message names the folder.
  if (path_.empty() || !MakeDirectories(folder)) {
    message_ = Text(kTextScreenshotFailed) + " " + folder;
    shownFor_ = kMessageSeconds;
    return;
  }
  state_ = Asked;
}

void ScreenCapture::Frame(float dt) {
  if (state_ == Asked) {
    // This frame is the picture: the game's frame end saves it.
    g_program.frameCapturePath = path_;
    state_ = Taken;
    return;
  }
  if (state_ == Taken) {
    const bool written = g_program.frameCaptured;
    message_ = Text(written ? kTextScreenshotSaved : kTextScreenshotFailed) + " " + path_;
    LogMessage(written ? "screenshot saved as " + path_ : "cannot write the screenshot " + path_);
    shownFor_ = kMessageSeconds;
    state_ = Idle;
  }
  if (shownFor_ <= 0) return;
  shownFor_ -= dt;
  ScopedRenderMode mode(MenuScreen);
  DrawCentredLine(g_screen.height - 100, message_, MenuFontSize(16), colors::White);
}
