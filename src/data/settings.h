// The game's folders, the options of "options.txt" and the screen size.
#pragma once

#include <string>
#include <string_view>

struct CSettings {
  // Folders; the derived ones are set by SetupFolders.
  std::string user_dir, data_dir, courses_dir, objects_dir, terrains_dir, char_dir, env_dir,
      textures_dir, sounds_dir, music_dir, fonts_dir, translations_dir, players_dir;
  std::string options_file;

  // Options kept in "options.txt". Their ranges are declared in the option table of
  // settings.cpp; a value read outside its range is taken as unreadable.
  bool fullscreen = true;
  unsigned res_type = 0;            // 0..9, 0 = auto
  int detail_level = 4;             // 1..4
  int language = -1;                // index into the language list; -1 = follow the system locale
  int sound_volume = 90;            // 0..100
  int music_volume = 20;            // 0..100
  unsigned framerate = 60;          // frames per second, 0 = unlimited
  int forward_clip_distance = 100;  // metres
  int backward_clip_distance = 20;  // metres
  int fov = 60;                     // degrees, vertical
  int bpp_mode = 0;
  int tree_detail_distance = 30;
  int kovo_sphere_divisions = 15;
  int kovo_shadow_sphere_div = 5;
  int course_detail_level = 85;
  int use_papercut_font = 1;  // 0..2
  bool ice_cursor = true;
  bool full_skybox = false;
  std::string menu_music = "start_1";
  std::string credits_music = "credits_1";
  std::string config_music = "options_1";
  bool use_quad_scale = false;
  // The window's size when not in full-screen mode, pixels; 0 x 0 leaves it to res_type.
  int window_width = 0;
  int window_height = 0;

  // options.txt is there but could not be read: it is never written over.
  bool options_unreadable = false;
  // No options.txt was found: the options are a new player's, settled once the renderer is
  // known (SettleFirstRunOptions).
  bool options_first_run = false;

  // Run-time display flags, never saved.
  int camera_mode = 1;
  bool fps_display = false;
  bool hud_visible = true;
  bool menu_snow = true;
};

struct CScreen {
  int width = 0, height = 0;  // pixels
  float scale = 1.0f;         // GUI scale factor
};

extern CSettings g_settings;
extern CScreen g_screen;

// Fills the folders from the two given ones, creates the user folder if needed, and reads
// "options.txt" or applies the initial options, then loads the language list.
void SetupFolders(const std::string& dataDir, const std::string& userDir);
// Sets data_dir and the folders derived from it.
void SetDataFolders(const std::string& dataDir);
void SetDefaultOptions();
void ReadOptions();
bool WriteOptions();
// Whether a GL_RENDERER string names a software rasteriser (llvmpipe, softpipe, swrast).
bool IsSoftwareRenderer(std::string_view renderer);
// Settles a first start's options once the renderer is known: on a software rasteriser the
// options that weigh most on the pixel work (detail, sphere and shadow divisions, course
// detail, forward clip) take their if-missing values, which keep the race fluid without a
// GPU; on a GPU they stay as they are. Then options.txt is written, so that the player finds
// the values chosen and can edit them. Does nothing when SetupFolders found an options
// file: an existing file is never changed. Returns whether the file was written.
bool SettleFirstRunOptions(std::string_view renderer);

// The window size chosen at startup from window_width x window_height (when not in full
// screen and both are set), else res_type and fullscreen.
struct ScreenSize {
  int width, height;
  friend bool operator==(const ScreenSize&, const ScreenSize&) = default;
};
ScreenSize StartupScreenSize();
ScreenSize ResolutionOf(unsigned resType);

// Stores the size in `g_screen` and recomputes the GUI scale factor. The graphics side of a
// size change (viewport, projection) is done by SetScreenSize of the render library.
void StoreScreenSize(int width, int height);
