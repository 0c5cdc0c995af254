// The shipped translations: every language the game lists gives every text of the user
// interface a wording of its own, so no screen falls back to English in the middle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/sp_list.h"
#include "data/translations.h"

namespace {

const std::string kTranslations = std::string(GLISSADE_DATA_DIR) + "/translations/";

TEST(ShippedTranslations, EveryListedLanguageTranslatesEveryText) {
  CSPList languages;
  ASSERT_TRUE(languages.Load(kTranslations + "languages.lst"));
  ASSERT_GT(languages.Count(), 0u);
  for (const std::string& language : languages) {
    const std::string code = SPGetString(language, "lang", "");
    CSPList list;
    ASSERT_TRUE(list.Load(kTranslations + code + ".lst")) << code;
    std::vector<bool> translated(kTextCount, false);
    for (const std::string& line : list) {
      const int i = SPGetInt(line, "idx", -1);
      if (i >= 0 && i < kTextCount && !SPGetString(line, "trans", "").empty()) {
        translated[static_cast<std::size_t>(i)] = true;
      }
    }
    for (int i = 0; i < kTextCount; ++i) {
      EXPECT_TRUE(translated[static_cast<std::size_t>(i)])
          << code << " has no wording for text " << i << " \"" << Text(i) << "\"";
    }
  }
}

}  // namespace
