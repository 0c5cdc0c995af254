/*
 * Keeps the game's options in one table that pairs each key of options.txt with a CSettings field,
 * type, range, comments and two default texts, and drives reading, writing and defaulting from it.
 * SetupFolders fills the folder paths and then either reads options.txt (ReadOptions) or applies
 * the initial column (SetDefaultOptions). Once the renderer is known, SettleFirstRunOptions may
 * swap some values for the if-missing column and writes the file. Reading stores every option
 * through StoreOption, so a missing or out-of-range value takes the row's fallback; writing
 * rebuilds the file from the table through OptionText. A file that exists but cannot be loaded
 * sets options_unreadable, which stops WriteOptions.
 */
#include "data/settings.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <variant>
#include <vector>

#include "data/files.h"
#include "data/message_log.h"
#include "data/sp_list.h"
#include "data/translations.h"

CSettings g_settings;
CScreen g_screen;

namespace {

// A Language row is kept in an int field, like an Int row, but as an index that LanguageIndex and
// LanguageCode convert to and from the code written in the file.
enum class OptionType { Bool, Int, Unsigned, String, Language };

using Field = std::variant<bool CSettings::*, int CSettings::*, unsigned CSettings::*,
                           std::string CSettings::*>;

// One row of "options.txt": the comment lines written above the key, the key with its
// field, its initial value (no options file yet) and the value used when an existing file
// lacks the key or holds an unreadable value, both as file text. A row without a key is a
// heading block, written exactly as it stands.
struct OptionRow {
  // A keyed row writes each of these as "# " plus the text; a heading row writes them unchanged,
  // which is why kRule and the heading texts carry their own '#'.
  std::vector<const char*> comments;
  const char* key = nullptr;
  OptionType type = OptionType::Int;
  // The CSettings member this row reads and writes; its alternative decides how StoreOption and
  // OptionText convert the text.
  Field field{};
  const char* initial = "";
  const char* ifMissing = "";
  // False keeps the next row directly below this one in the file, as for the music keys and the
  // window size pair.
  bool blankAfter = true;
  // Numbers outside min..max (0 also allowed when zeroAllowed) are unreadable values.
  long long min = 0, max = 0;
  // Lets 0 through for a range that starts above it: framerate accepts 0 or 10..1000, so "5" read
  // from the file falls back to "60".
  bool zeroAllowed = false;
};

const char* const kRule = "# ------------------------------------------------------------------";

const std::vector<OptionRow>& OptionTable() {
  using T = OptionType;
  using S = CSettings;
  // Built once on first call; the row order is the order of options.txt.
  static const std::vector<OptionRow> rows = {
      {{kRule, "#   The first group of params can be adjusted ",
        "#   on the configuration screen, too", kRule}},
      {{"Full-screen mode [0...1]"}, "fullscreen", T::Bool, &S::fullscreen, "1", "0"},
      {{"Screen resolution [0...9]", "0 = auto, 1 = 800x600, 2 = 1024x768",
        "3 = 1152x864, 4 = 1280x960, 5 = 1280x1024",
        "6 = 1360x768, 7 = 1400x1050, 8 = 1440x900, 9=1680x1050"},
       "res_type",
       T::Unsigned,
       &S::res_type,
       "0",
       "0",
       true,
       0,
       9},
      {{"Level of details [1...4]", "1 = best performance, 4 = best appearance"},
       "detail_level",
       T::Int,
       &S::detail_level,
       "4",
       "3",
       true,
       1,
       4},
      {{"Language code", "en_GB = English etc."},
       "language",
       T::Language,
       &S::language,
       "-1",
       "EN_en"},
      {{"Sound volume [0...100]", "Sounds are the terrain effects or the pickup noise."},
       "sound_volume",
       T::Int,
       &S::sound_volume,
       "90",
       "90",
       true,
       0,
       100},
      {{"Volume of the background music [0...100]"},
       "music_volume",
       T::Int,
       &S::music_volume,
       "20",
       "20",
       true,
       0,
       100},
      {{kRule, "#   The second group of params must be adjusted in this file.", kRule}},
      {{"Framerate limit", "0 = unlimited, default: 60"},
       "framerate",
       T::Unsigned,
       &S::framerate,
       "60",
       "60",
       true,
       10,
       1000,
       true},
      {{"Forward clipping distance", "Controls how far ahead of the camera the course",
        "is rendered. Larger values mean that more of the course is",
        "rendered, resulting in slower performance. Decreasing this ",
        "value is an effective way to improve framerates."},
       "forward_clip_distance",
       T::Int,
       &S::forward_clip_distance,
       "100",
       "75",
       true,
       10,
       1000},
      {{"Backward clipping distance", "Some objects aren't yet clipped to the view frustum, ",
        "so this value is used to control how far up the course these ", "objects are drawn."},
       "backward_clip_distance",
       T::Int,
       &S::backward_clip_distance,
       "20",
       "20",
       true,
       0,
       1000},
      {{"Field of View of the camera"}, "fov", T::Int, &S::fov, "60", "60", true, 10, 150},
      {{"Bpp mode - bits per pixel", "Controls the color depth of the OpenGL window",
        "16 = 16 bpp, 32 = 32 bpp,",
        "0 (or any other) = use current bpp setting of operating system,"},
       "bpp_mode",
       T::Int,
       &S::bpp_mode,
       "0",
       "0",
       true,
       0,
       64},
      {{"Tree detail distance", "Controls how far up the course the trees are drawn crosswise."},
       "tree_detail_distance",
       T::Int,
       &S::tree_detail_distance,
       "30",
       "20",
       true,
       0,
       1000},
      {{"Kovo sphere divisions", "Controls how detailed the character is drawn"},
       "kovo_sphere_divisions",
       T::Int,
       &S::kovo_sphere_divisions,
       "15",
       "10",
       true,
       3,
       32},
      {{"Kovo shadow sphere divisions", "The same but for the shadow of the character"},
       "kovo_shadow_sphere_div",
       T::Int,
       &S::kovo_shadow_sphere_div,
       "5",
       "3",
       true,
       3,
       32},
      {{"Detail level of the course", "This param is used for the quadtree and controls the",
        "LOD of the algorithm. "},
       "course_detail_level",
       T::Int,
       &S::course_detail_level,
       "85",
       "75",
       true,
       1,
       1000},
      {{"Font type [0...2]", "0 = always arial-like font,", "1 = papercut font on the menu screens",
        "2 = papercut font for the hud display, too"},
       "use_papercut_font",
       T::Int,
       &S::use_papercut_font,
       "1",
       "1",
       true,
       0,
       2},
      {{"Cursor type [0...1]", "0 = normal cursor (arrow), 1 = icicle"},
       "ice_cursor",
       T::Bool,
       &S::ice_cursor,
       "1",
       "1"},
      {{"Draw full skybox [0...1]", "A normal skybox consists of 6 textures. In Frosvik",
        "3 textures are invisible (top, bottom and back).", "These textures needn't be drawn."},
       "full_skybox",
       T::Bool,
       &S::full_skybox,
       "0",
       "0"},
      {{"Select the music:", "(the racing music is defined by a music theme)"},
       "menu_music",
       T::String,
       &S::menu_music,
       "start_1",
       "start_1",
       false},
      {{}, "credits_music", T::String, &S::credits_music, "credits_1", "credits_1", false},
      {{}, "config_music", T::String, &S::config_music, "options_1", "options_1"},
      {{"Use sqare root of scale factors for menu screens [0...1]",
        "Experimental: these factors reduce the effect of screen scaling.",
        "The widgets are closer to their default sizes."},
       "use_quad_scale",
       T::Bool,
       &S::use_quad_scale,
       "0",
       "0"},
      {{"Window size when not in full-screen mode [pixels]",
        "0 = the size res_type gives; the configuration screen sets both"},
       "window_width",
       T::Int,
       &S::window_width,
       "0",
       "0",
       false,
       320,
       16384,
       true},
      {{}, "window_height", T::Int, &S::window_height, "0", "0", true, 240, 16384, true},
  };
  return rows;
}

// Example: fov (10..150) accepts 60 and refuses 5; window_width (320..16384, zero allowed) accepts
// 0 and 1024 but not 100.
bool InRange(const OptionRow& row, long long value) {
  return (row.min <= value && value <= row.max) || (row.zeroAllowed && value == 0);
}

// The number in `text` when it lies in the row's range, otherwise the fallback's.
int RangedNumber(const OptionRow& row, const std::string& text, const char* fallback) {
  // INT_MIN marks text with no number. A number too small for an int is clamped to INT_MIN by
  // TextToInt, so it counts as unreadable too. Trailing text is ignored: "75 m" reads as 75.
  const int value = TextToInt(text, INT_MIN);
  // The fallback text is not range-checked; if it holds no number the field becomes 0.
  return value != INT_MIN && InRange(row, value) ? value : TextToInt(fallback, 0);
}

// Stores `text` into the row's field, falling back to `fallback` when it cannot be read or
// lies outside the row's range.
void StoreOption(const OptionRow& row, const std::string& text, const char* fallback) {
  // Dispatches on the member pointer type held in row.field, so each constexpr branch is compiled
  // only for the type it assigns.
  std::visit(
      [&](auto member) {
        using V = std::remove_reference_t<decltype(g_settings.*member)>;
        V& field = g_settings.*member;
        if constexpr (std::is_same_v<V, bool>) {
          // The fallback is itself parsed as a bool, so unreadable text such as "yes" takes the
          // fallback's meaning.
          field = TextToBool(TrimText(text), TextToBool(fallback, false));
        } else if constexpr (std::is_same_v<V, std::string>) {
          // Only an empty text takes the fallback; any other text is stored trimmed.
          field = text.empty() ? fallback : TrimText(text);
        } else if constexpr (std::is_same_v<V, unsigned>) {
          field = static_cast<unsigned>(RangedNumber(row, text, fallback));
        } else if (row.type == OptionType::Language) {
          std::string code = text.empty() ? fallback : TrimText(text);
          field = LanguageIndex(code);
        } else {
          field = RangedNumber(row, text, fallback);
        }
      },
      row.field);
}

// Whether `text` gives the row a value of its own (rather than the fallback).
bool Readable(const OptionRow& row, const std::string& text) {
  const std::string t = TrimText(text);
  if (t.empty()) return false;
  // A bool is readable when the text decides it alone. Parsing with both defaults gives the same
  // result only when no default was used: "1" agrees, "yes" gives false then true.
  if (row.type == OptionType::Bool) return TextToBool(t, false) == TextToBool(t, true);
  // Any non-blank text counts here, since StoreOption stores such text as given.
  if (row.type == OptionType::String || row.type == OptionType::Language) return true;
  const int value = TextToInt(t, INT_MIN);
  return value != INT_MIN && InRange(row, value);
}

// The inverse of StoreOption, giving the text written after the key; a bool read as "true" is
// written back as "1".
std::string OptionText(const OptionRow& row) {
  return std::visit(
      [&](auto member) -> std::string {
        const auto& field = g_settings.*member;
        using V = std::remove_cvref_t<decltype(field)>;
        if constexpr (std::is_same_v<V, bool>) {
          return field ? "1" : "0";
        } else if constexpr (std::is_same_v<V, std::string>) {
          return field;
        } else if constexpr (std::is_same_v<V, unsigned>) {
          return std::to_string(field);
        } else {
          return row.type == OptionType::Language ? LanguageCode(field) : IntToText(field);
        }
      },
      row.field);
}

// The options a first start on a software rasteriser takes from the if-missing column: the
// ones whose pixel and vertex work decide the frame rate there.
constexpr const char* kSoftwareRendererKeys[] = {"detail_level", "kovo_sphere_divisions",
                                                 "kovo_shadow_sphere_div", "course_detail_level",
                                                 "forward_clip_distance"};

}  // namespace

// Lowercases first, so the names match in any case anywhere in the string.
bool IsSoftwareRenderer(std::string_view renderer) {
  std::string lower(renderer);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* name : {"llvmpipe", "softpipe", "swrast"}) {
    if (lower.find(name) != std::string::npos) return true;
  }
  return false;
}

bool SettleFirstRunOptions(std::string_view renderer) {
  // The flag is cleared before writing, so a later call returns false and writes nothing.
  if (!g_settings.options_first_run) return false;
  g_settings.options_first_run = false;
  if (IsSoftwareRenderer(renderer)) {
    for (const auto& row : OptionTable()) {
      for (const char* key : kSoftwareRendererKeys) {
        if (row.key != nullptr && std::string_view(row.key) == key) {
          // The if-missing text is both value and fallback: detail_level becomes 3,
          // forward_clip_distance 75, kovo_sphere_divisions 10.
          StoreOption(row, row.ifMissing, row.ifMissing);
        }
      }
    }
  }
  // Reached on a GPU too, so a first start leaves an options.txt unless the write fails.
  return WriteOptions();
}

void SetDefaultOptions() {
  for (const auto& row : OptionTable()) {
    if (row.key == nullptr) continue;
    if (row.type == OptionType::Language) {
      // Set directly: the initial text "-1" is not a language code, and -1 means following the
      // system locale.
      g_settings.language = -1;
    } else {
      // The initial text is its own fallback; every initial value in the table lies in its row's
      // range or is an allowed 0.
      StoreOption(row, row.initial, row.initial);
    }
  }
}

void ReadOptions() {
  CSPList list;
  // Cleared first, so a successful read lets WriteOptions save again.
  g_settings.options_unreadable = false;
  if (!list.Load(g_settings.options_file)) {
    LogMessage("Could not load 'options.txt'");
    g_settings.options_unreadable = true;  // what it holds is never written over
    // Nothing in the file can be used: start from the initial options.
    SetDefaultOptions();
    // Here the system language's index replaces -1, whereas a start without options.txt keeps -1.
    g_settings.language = LanguageIndex(SystemLanguage());
    return;
  }
  // A file without any list line still sets every option, to its if-missing value.
  if (list.Count() == 0) list.Add("");
  // A missing option simply takes its default; one that is there but cannot be read is named.
  std::string unread;
  // Set when any option on any line has a non-blank value; it tells an empty file from one whose
  // text holds no option.
  bool anyGiven = false;
  // Each line stores every option, so with several lines the last line's values or if-missing
  // values remain; unread is cleared per line, so only the last line's keys are named.
  for (const auto& line : list) {
    unread.clear();
    for (const auto& row : OptionTable()) {
      if (row.key == nullptr) continue;
      // Example: "[fov] 200" gives " 200 ", which StoreOption finds outside 10..150 and replaces
      // with the if-missing 60, and "fov" joins the unread list.
      const std::string text = SPRawValue(line, row.key);
      StoreOption(row, text, row.ifMissing);
      anyGiven = anyGiven || !TrimText(text).empty();
      if (!TrimText(text).empty() && !Readable(row, text)) {
        unread += std::string(unread.empty() ? "" : ", ") + row.key;
      }
    }
  }
  // A non-blank first list line means the file held text, yet none of it was an option.
  if (!anyGiven && !TrimText(list.Line(0)).empty()) {
    LogMessage(g_settings.options_file +
               " holds no option the game can read: the defaults are used");
  }
  if (!unread.empty()) {
    LogMessage(g_settings.options_file +
               ": these options could not be read, their defaults are "
               "used: " +
               unread);
  }
}

bool WriteOptions() {
  // An options.txt that existed but could not be loaded is left as it is, rather than replaced by
  // the current values.
  if (g_settings.options_unreadable) {
    LogMessage("not saving options: the file could not be read: " + g_settings.options_file);
    return false;
  }
  CSPList list;
  // Rebuilt from the table each time, so lines a user added to the file are not kept.
  for (const auto& row : OptionTable()) {
    for (const char* comment : row.comments) {
      list.Add(row.key == nullptr ? std::string(comment) : std::string("# ") + comment);
    }
    // Example: the fov row writes "# Field of View of the camera", then "  [fov] 60", then a blank
    // line.
    if (row.key != nullptr) list.Add(std::string("  [") + row.key + "] " + OptionText(row));
    if (row.blankAfter) list.Add("");
  }
  // Saved through WriteFileAtomic, so a failed write leaves the old file whole.
  return list.Save(g_settings.options_file);
}

void SetDataFolders(const std::string& dataDir) {
  auto& s = g_settings;
  s.data_dir = dataDir;
  // Each data folder is dataDir, "/" and its name through JoinPath: "data" gives "data/objects".
  s.objects_dir = JoinPath(dataDir, "objects");
  s.env_dir = JoinPath(dataDir, "env");
  s.char_dir = JoinPath(dataDir, "char");
  s.terrains_dir = JoinPath(dataDir, "terrains");
  s.textures_dir = JoinPath(dataDir, "textures");
  s.courses_dir = JoinPath(dataDir, "courses");
  s.sounds_dir = JoinPath(dataDir, "sounds");
  s.music_dir = JoinPath(dataDir, "music");
  s.fonts_dir = JoinPath(dataDir, "fonts");
  s.translations_dir = JoinPath(dataDir, "translations");
  s.players_dir = JoinPath(dataDir, "players");
}

void SetupFolders(const std::string& dataDir, const std::string& userDir) {
  auto& s = g_settings;
  s.user_dir = userDir;
  if (!FileExists(userDir)) MakeDirectories(userDir);
  s.options_file = JoinPath(userDir, "options.txt");
  bool haveOptions = FileExists(s.options_file);
  // Taken before any options are read or written, so it tells only whether the file existed at
  // start.
  s.options_first_run = !haveOptions;
  SetDataFolders(dataDir);

  // These display flags are reset on each setup; none is in the option table, so they are never
  // saved.
  s.menu_snow = true;
  s.fps_display = false;
  s.camera_mode = 1;
  s.hud_visible = true;

  if (haveOptions) {
    // ReadOptions turns the language code into an index through LanguageIndex, so the language
    // list is loaded first; SetDefaultOptions sets -1 directly and runs before it.
    LoadLanguages();
    ReadOptions();
  } else {
    SetDefaultOptions();
    LoadLanguages();
  }
  LoadTranslations(s.language);  // the menus speak the chosen language from the first screen
}

ScreenSize ResolutionOf(unsigned resType) {
  static const ScreenSize table[] = {{1280, 720}, {800, 600},   {1024, 768}, {1152, 864},
                                     {1280, 960}, {1280, 1024}, {1360, 768}, {1400, 1050},
                                     {1440, 900}, {1680, 1050}};
  // Entry 0 serves res_type 0 (auto) and any value above 9: 1280x720. Example: 2 gives 1024x768.
  return resType < 10 ? table[resType] : table[0];
}

ScreenSize StartupScreenSize() {
  const auto& s = g_settings;
  // The window size applies only in a window and with both sides set; 1600 x 0 falls through to
  // res_type.
  if (!s.fullscreen && s.window_width > 0 && s.window_height > 0) {
    return {s.window_width, s.window_height};
  }
  // Full screen with res_type 0 reaches the same 1280x720 through ResolutionOf.
  if (s.res_type > 9 || (s.res_type == 0 && !s.fullscreen)) return {1280, 720};
  return ResolutionOf(s.res_type);
}

void StoreScreenSize(int width, int height) {
  g_screen.width = width;
  g_screen.height = height;
  // A height of 768 is scale 1 and 1080 gives 1.40625; anything below 768 takes a fixed 0.78.
  float scale = height >= 768 ? static_cast<float>(height) / 768.0f : 0.78f;
  // The square root pulls the scale toward 1: 1.40625 becomes about 1.186, and 0.78 about 0.883.
  if (g_settings.use_quad_scale) scale = std::sqrt(scale);
  g_screen.scale = scale;
}
