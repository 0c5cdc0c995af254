/*
 * Keeps the language list and the table of interface texts in function-local statics, both English
 * until loaded. LoadLanguages reads languages.lst and may resolve the option language from the
 * locale; LoadTranslations then overlays one language's texts on the English table that Text
 * reads.
 */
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
  // Rebuilt with entry 0 first, so a second load does not append the file's languages again; a
  // line lacking a tag gets the English default for it.
  languages.assign(1, {"en_GB", "English"});
  for (const auto& line : list) {
    languages.push_back(
        {SPGetString(line, "lang", "en_GB"), SPGetString(line, "language", "English")});
  }
  // Only the unresolved -1 is replaced, and the code must match exactly: a locale "de_DE" finds no
  // entry coded "de" and gives 0.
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
  // A string with neither character is kept whole; "pt-BR.UTF-8" becomes "pt-BR", then "pt_BR"
  // below.
  locale = locale.substr(0, locale.find_first_of(".@"));
  if (locale == "C" || locale == "POSIX") return {};
  for (char& c : locale) {
    if (c == '-') c = '_';
  }
  return locale.substr(0, 9);
}

namespace {

// Expanded from texts.def in the same order as TextId, so slot i holds the English of text i.
const std::array<std::string, kTextCount> kEnglish = {
#define GLISSADE_TEXT(name, english) english,
#include "data/texts.def"
#undef GLISSADE_TEXT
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
  // Reset first so no text of an earlier language survives a switch; index 0 ends here with
  // English.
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
    // A line without "trans" keeps the current text, and a repeated index ends with its last line.
    table[static_cast<std::size_t>(i)] =
        SPGetString(line, "trans", table[static_cast<std::size_t>(i)]);
  }
}
