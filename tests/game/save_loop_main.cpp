// Saves the players, the highscores, the options and a replay into a folder over and over,
// alternating between two complete versions, until it is killed. The kill test starts it
// and kills it at random moments.
//
// Usage: glissade-save-loop FOLDER FIRST_VERSION FIRST_FILE
// FIRST_FILE (0..3) picks the file saved first, so that kills soon after the start find
// each of the four in the middle of its save.
// One byte on standard output tells that the first save is about to begin; messages go to
// standard error. Exits 1 (after the saver's message) as soon as a save fails.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "data/message_log.h"
#include "save_versions.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s FOLDER FIRST_VERSION FIRST_FILE\n", argv[0]);
    return 2;
  }
  SetMessageOutput(stderr);
  const SaveVersions versions;
  SaveVersions::UseFolder(argv[1]);
  int version = std::atoi(argv[2]) & 1;
  constexpr int kFiles = std::size(kUserFiles);
  int next = std::atoi(argv[3]) % kFiles;
  if (write(STDOUT_FILENO, "s", 1) != 1) return 2;
  for (;;) {
    if (!versions.Save(kUserFiles[next], version)) return 1;
    next = (next + 1) % kFiles;
    if (next == 0) version = 1 - version;
  }
}
