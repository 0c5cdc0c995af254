#include "data/translations.h"

#include <cstdlib>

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
