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

// The user interface's texts, English unless a translation is loaded, named from the one
// list of texts.def.
enum TextId : int {
#define GLISSADE_TEXT(name, english) name,
#include "data/texts.def"
#undef GLISSADE_TEXT
  kTextCount
};
static_assert(kTextCount == 196, "translation files number the 196 texts of the list");
// Text i, or "" for an index outside the table.
const std::string& Text(int i);
// Resets the table to English, then overlays "<code>.lst" of language `index` (not for 0).
void LoadTranslations(int index);
