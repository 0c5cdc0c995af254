// Languages the game can show, and the user's system language.
#pragma once

#include <string>
#include <vector>

struct LanguageEntry {
  std::string code;  // "en_GB" style
  std::string name;  // shown to the player
};

// Entry 0 is always the built-in ("en_GB", "English").
const std::vector<LanguageEntry>& Languages();
// Reads "languages.lst"; resolves the option language from the system locale if it is -1.
void LoadLanguages();
// The first language whose code equals `code` exactly; 0 if none does.
int LanguageIndex(const std::string& code);
// The code of language `index`, or that of entry 0 for an index out of range.
const std::string& LanguageCode(int index);
// The user's locale: LC_ALL, else LC_MESSAGES, else LANG, cut at "." and "@", with "-"
// turned into "_"; "C" and "POSIX" count as none (empty).
std::string SystemLanguage();

// The user interface's texts, English unless a translation is loaded.
inline constexpr int kTextCount = 111;
inline constexpr int kTextUnknown = 109;  // "Unknown"
// Entries the screens name (their English wording in the comment).
enum TextId : int {
  kTextLivesFailed = 21,         // "Failed, -1 Kovolive"; +1 .. +3: the other three results
  kTextRaceAborted = 25,         // "Race aborted"
  kTextLoading = 29,             // "Loading"
  kTextPleaseWait = 30,          // "Please wait ..."
  kTextLoadingResources = 67,    // "Loading resources,"
  kTextPleaseWaitLower = 68,     // "please wait ..."
  kTextScore = 84,               // "Score"
  kTextHerring = 85,             // "Herring"
  kTextTime = 86,                // "Time"
  kTextPathLength = 87,          // "Path length"
  kTextAverageSpeed = 88,        // "Average speed"
  kTextPosition = 89,            // "Position"
  kTextInHighscoreList = 90,     // "in highscore list"
  kTextCoursesFailed = 92,       // "Loading courses failed."
  kTextEnvironmentsFailed = 94,  // "Loading environments failed."
  kTextTerrainsFailed = 95,      // "Loading terrains failed."
};
// Text i, or "" for an index outside the table.
const std::string& Text(int i);
// Resets the table to English, then overlays "<code>.lst" of language `index` (not for 0).
void LoadTranslations(int index);
