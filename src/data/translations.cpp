#include "data/translations.h"

#include <array>
#include <cstdlib>

#include "data/files.h"
#include "data/message_log.h"
#include "data/settings.h"
#include "data/sp_list.h"

namespace {

std::vector<LanguageEntry>& LanguageList() {
  static std::vector<LanguageEntry> list = {{"en_GB", "English"}};
  return list;
}

}  // namespace

const std::vector<LanguageEntry>& Languages() {
  return LanguageList();
}

void LoadLanguages() {
  CSPList list;
  if (!list.Load(g_settings.translations_dir, "languages.lst")) {
    LogMessage("could not load language list");
    // The list keeps its built-in English entry, so an unresolved option language
    // still names a real entry.
    if (g_settings.language < 0) g_settings.language = 0;
    return;
  }
  auto& languages = LanguageList();
  languages.assign(1, {"en_GB", "English"});
  for (const auto& line : list) {
    languages.push_back(
        {SPGetString(line, "lang", "en_GB"), SPGetString(line, "language", "English")});
  }
  if (g_settings.language == -1) g_settings.language = LanguageIndex(SystemLanguage());
}

int LanguageIndex(const std::string& code) {
  const auto& languages = LanguageList();
  for (std::size_t i = 0; i < languages.size(); ++i) {
    if (languages[i].code == code) return static_cast<int>(i);
  }
  return 0;
}

const std::string& LanguageCode(int index) {
  const auto& languages = LanguageList();
  if (index < 0 || static_cast<std::size_t>(index) >= languages.size()) return languages[0].code;
  return languages[static_cast<std::size_t>(index)].code;
}

std::string SystemLanguage() {
  const char* value = nullptr;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    value = std::getenv(name);
    if (value != nullptr && *value != '\0') break;
    value = nullptr;
  }
  if (value == nullptr) return {};
  std::string locale(value);
  locale = locale.substr(0, locale.find_first_of(".@"));
  if (locale == "C" || locale == "POSIX") return {};
  for (char& c : locale) {
    if (c == '-') c = '_';
  }
  return locale.substr(0, 9);
}

namespace {

const std::array<std::string, kTextCount> kEnglish = {
    "Press any key to start",
    "Enter an event",
    "Practice",
    "Configuration",
    "Credits",
    "Quit",
    "Select an event",
    "Select a cup",
    "Back",
    "Continue",
    "You cannot enter this cup yet",
    "Herring:",
    "Time:",
    "Race!",
    "seconds",
    "Ok",
    "Congratulations! You won the cup!",
    "You have reached level",
    "Sorry, you didn't advance",
    "You don't have any lives left",
    "Select a race",
    "Failed, -1 Kovolive",
    "Success, +/- 0 Kovolive",
    "Success, +1 Kovolive",
    "Success, +2 Kovolive",
    "Race aborted",
    "Score:",
    "points",
    "Cancel",
    "Loading",
    "Please wait ...",
    "Fullscreen:",
    "Resolution:",
    "Music volume:",
    "Sound volume:",
    "Language:",
    "Level of detail:",
    "Contributed by:",
    "Event:",
    "Cup:",
    "Race Over",
    "For more configuration options, please edit the",
    "file 'options.txt' and read the documentation.",
    "Help",
    "1, 2, 3 - change view mode",
    "F - hide/show fps display",
    "H - hide/show hud display",
    "C - screenshot",
    "U - toggle ui snow",
    "P - set pause mode",
    "T - trick",
    "ESC - abort Race",
    "SPACE - jump",
    "CRSR Left or A - turn left",
    "CRSR Right or D - turn right",
    "CRSR Up or W - accelerate",
    "CRSR down or S - brake",
    "Keyboard functions",
    "Select your player name:",
    "Select a character:",
    "Enter",
    "Register a new player",
    "Highscore list",
    "No entries for this race",
    "Back",
    "Press any key to return to the main menu",
    "Enter a name for the new player and select an avatar:",
    "Loading resources,",
    "please wait ...",
    "Mirror track: Off",
    "Mirror track: On",
    "Light: Sunny",
    "Light: Cloudy",
    "Light: Evening",
    "Light: Night",
    "Snow: No",
    "Snow: A little",
    "Snow: Some",
    "Snow: A lot",
    "Wind: No",
    "Wind: Breeze",
    "Wind: Strong",
    "Wind: Blustery",
    "Randomize settings",
    "Score",
    "Herring",
    "Time",
    "Path length",
    "Average speed",
    "Position",
    "in highscore list",
    "Author",
    "Loading courses failed.",
    "Loading characters failed.",
    "Loading environments failed.",
    "Loading terrains failed.",
    "Loading avatars failed.",
    "herrings",
    "sec",
    "1st",
    "2nd",
    "3rd",
    "4th",
    "5th",
    "6th",
    "7th",
    "8th",
    "9th",
    "10th",
    "Unknown",
    "auto",
};

std::array<std::string, kTextCount>& TextTable() {
  static std::array<std::string, kTextCount> table = kEnglish;
  return table;
}

}  // namespace

const std::string& Text(int i) {
  static const std::string empty;
  if (i < 0 || i >= kTextCount) return empty;
  return TextTable()[static_cast<std::size_t>(i)];
}

void LoadTranslations(int index) {
  auto& table = TextTable();
  table = kEnglish;
  if (index <= 0 || static_cast<std::size_t>(index) >= Languages().size()) return;
  const std::string path = JoinPath(g_settings.translations_dir,
                                    Languages()[static_cast<std::size_t>(index)].code + ".lst");
  CSPList list;
  if (!list.Load(path)) {
    LogMessage("could not load translations list:", path);
    return;
  }
  for (const auto& line : list) {
    int i = SPGetInt(line, "idx", -1);
    if (i < 0 || i >= kTextCount) continue;
    table[static_cast<std::size_t>(i)] =
        SPGetString(line, "trans", table[static_cast<std::size_t>(i)]);
  }
}
