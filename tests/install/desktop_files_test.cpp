// The desktop entry, metainfo and manual page as configured by the build: each passes the
// validator Debian ships for it, and the manual page lists every option the game takes.
#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <set>
#include <string>

#include "install/install_support.h"
#include "platform/launch_options.h"

namespace {

const std::string kDist = GLISSADE_DIST_DIR;

struct Validator {
  const char* program;
  const char* package;
  std::string command;  // after the program's name
};

// Names the case by its program in test listings.
void PrintTo(const Validator& v, std::ostream* os) {
  *os << v.program;
}

class DesktopFileValidation : public ::testing::TestWithParam<Validator> {};

TEST_P(DesktopFileValidation, PassesTheValidator) {
  const Validator& v = GetParam();
  if (!HaveProgram(v.program)) {
    GTEST_SKIP() << v.program << " is missing: install the Debian package " << v.package;
  }
  std::string out;
  EXPECT_EQ(RunCommand(std::string(v.program) + " " + v.command, &out), 0) << out;
}

INSTANTIATE_TEST_SUITE_P(
    Dist, DesktopFileValidation,
    ::testing::Values(Validator{"desktop-file-validate", "desktop-file-utils",
                                Quoted(kDist + "/" GLISSADE_APP_ID ".desktop")},
                      Validator{"appstreamcli", "appstream",
                                "validate --no-net --pedantic " +
                                    Quoted(kDist + "/" GLISSADE_APP_ID ".metainfo.xml")},
                      Validator{"groff", "groff-base",
                                "-man -ww -z -Tutf8 " + Quoted(kDist + "/glissade.6")}),
    [](const auto& info) {
      std::string name = info.param.program;
      std::erase(name, '-');
      return name;
    });

// Every option of the game's own help, as the page writes it (roff's "\-" for a minus).
TEST(ManualPage, ListsEveryCommandLineOption) {
  std::string page = ReadFile(kDist + "/glissade.6");
  ASSERT_FALSE(page.empty()) << "no manual page at " << kDist << "/glissade.6";
  for (std::size_t at; (at = page.find("\\-")) != std::string::npos;) page.replace(at, 2, "-");

  const std::string usage = UsageText();
  const std::regex option(R"((^|[\s\[])(--?[a-z][a-z-]*))");
  std::set<std::string> options;
  for (std::sregex_iterator it(usage.begin(), usage.end(), option), end; it != end; ++it) {
    options.insert((*it)[2]);
  }
  ASSERT_GE(options.size(), 15u) << usage;
  for (const std::string& o : options) {
    const std::regex named("(^|[\\s\"\\[])" + o + "($|[\\s\"\\],])");
    EXPECT_TRUE(std::regex_search(page, named)) << "the manual page lacks " << o;
  }
}

// The page names the folders and user files the game reads and writes.
TEST(ManualPage, DescribesTheFoldersAndUserFiles) {
  const std::string page = ReadFile(kDist + "/glissade.6");
  for (const char* name :
       {"share/glissade/data", "$XDG_DATA_HOME/glissade", "~/.local/share/glissade", "options.txt",
        "/players", "/highscore", "/messages", ".SH FILES", ".SH OPTIONS"}) {
    EXPECT_NE(page.find(name), std::string::npos) << "the manual page lacks " << name;
  }
}

}  // namespace
