#include "app/game_main.h"

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>

#include "app/state_manager.h"
#include "audio/sound.h"
#include "data/message_log.h"
#include "data/settings.h"
#include "game/game_context.h"
#include "game/highscores.h"
#include "game/players.h"
#include "render/font.h"
#include "render/graphics.h"
#include "render/screen_size.h"
#include "render/screenshot.h"
#include "render/texture.h"

ProgramFlags g_program;

bool EnsureDirectory(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  return mkdir(path.c_str(), 0755) == 0;
}

void RequestQuitWithStatus(int status) {
  g_program.exitStatus = status;
  RequestQuit();
}

void SaveUserData() {
  // Highscores, the message log, the players, in this order; a user file that was never
  // read is not written.
  if (g_highscores.fileState != UserFileState::NotTried) SaveHighscores();
  SaveMessageLog(g_settings.user_dir);
  if (g_players.fileState != UserFileState::NotTried) SavePlayers();
}

void GameMain::InitGame() {
  if (g_program.gameInitialised) return;
  // Chosen once for the run, so that a recorded race names the seed it was raced with.
  if (!g_program.seed.has_value()) g_program.seed = static_cast<unsigned>(std::time(nullptr));
  gfx::InitGraphics();
  SetupFolders(dataDir_, userDir_);
  SettleFirstRunOptions(gfx::RendererName());
  g_stateManager.bindings = LoadControlBindings(g_settings.user_dir);
  ResetGameContext();
  ScreenSize size = StartupScreenSize();
  SetScreenSize(size.width, size.height);
  LoadTextureList();
  // Fonts before the catalogues, which the first screen loads: course descriptions are
  // wrapped with the current font when the course catalogue is read.
  LoadFonts();
  ApplyFontOption();
  // Every effect and piece is decoded here, before the first frame; a reload after a lost
  // context replaces the tables instead of adding to them.
  LoadSoundList();
  LoadMusicList();
  SetMusicVolume(g_settings.music_volume);
  g_program.firstStateEntered = false;
  g_program.finished = false;
  g_program.gameInitialised = true;
}

void GameMain::OnDeviceReady(int outputWidth, int outputHeight) {
  EnsureDirectory(userDir_);
  InitGame();
  if (outputWidth > 0 && outputHeight > 0) {
    SetScreenSize(outputWidth, outputHeight);
    if (g_stateManager.current != nullptr) g_stateManager.current->OnResize();
  }
  ready_ = true;
}

void GameMain::Frame(const gfx::FrameTarget& target) {
  if (!ready_ || !g_program.gameInitialised) return;
  gfx::BeginFrame(target);
  if (!g_program.firstStateEntered) {
    g_program.firstStateEntered = true;
    EnterFirstState(first_);
  }
  StepFrame();
  if (g_stateManager.quitRequested && !g_program.finished) {
    SaveUserData();
    ShutdownSound();
    g_program.finished = true;
  }
  gfx::EndFrame();
  if (!g_program.frameCapturePath.empty()) {
    g_program.frameCaptured =
        SaveScreenshot(g_program.frameCapturePath, target.width, target.height);
    g_program.frameCapturePath.clear();
  }
}

void GameMain::OnDeviceLost() {
  if (g_program.gameInitialised) {
    SaveUserData();
    FreeFonts();
    gfx::ShutdownGraphics();
    g_program.gameInitialised = false;
  }
  ready_ = false;
}
