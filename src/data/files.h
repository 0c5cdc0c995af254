// File helpers shared by every loader and saver.
#pragma once

#include <cstdint>
#include <string>

// Largest file a loader reads whole: every data and user file of the game is far smaller.
inline constexpr std::uint64_t kMaxReadFileBytes = 256ull << 20;

// folder + "/" + name; an empty folder gives "/" + name, as the game's folder layout does.
std::string JoinPath(const std::string& folder, const std::string& name);

// True if the path can be queried (file or folder). A failure other than a missing entry
// is reported as "couldn't stat" with the path.
bool FileExists(const std::string& path);

// True if the path is an existing folder.
bool IsDirectory(const std::string& path);

// Reads a whole regular file byte for byte; false if it cannot be opened or read. The file
// is opened without blocking, so a pipe or device in its place is refused instead of being
// waited on; such a file and one over `maxBytes` are refused unread, with a message naming
// the path and the reason. A missing file fails with no message: the caller reports it.
bool ReadWholeFile(const std::string& path, std::string& out,
                   std::uint64_t maxBytes = kMaxReadFileBytes);

// Replaces `path` with `content` so that a crash at any moment leaves either the old file
// or the new one, whole: a temporary file in the same folder is written, flushed, synced,
// renamed over the old one, and the folder is synced. On any failure the old file stays
// as it was, the temporary is removed and one message names the file and the reason;
// `openFailure` begins the message for a file that cannot be created (followed by the path
// and the reason). A save that succeeds also removes the temporaries of the same file that
// an earlier save, killed half-way, left behind ("NAME.tmp-" and six characters).
bool WriteFileAtomic(const std::string& path, const std::string& content,
                     const std::string& openFailure);

// Creates `path` for writing, or empties the regular file there, and returns its open
// descriptor; -1 with `why` the reason when it cannot. Opened without blocking, so a pipe
// or device in its place is refused ("not a regular file") instead of being waited on.
int CreateRegularFile(const std::string& path, std::string& why);

// Creates a folder and any missing parents; true if it exists as a folder afterwards.
bool MakeDirectories(const std::string& path);

// An flock on "<folder>/lock" for as long as the object lives: a game that quits writes its
// players and highscores whole, so a second game on the same user folder would lose what
// the first one saved. HeldElsewhere() is true only when another process has the lock; a
// folder where no lock can be made (read-only, missing) does not stop the game.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool HeldElsewhere() const { return heldElsewhere_; }

 private:
  int fd_ = -1;
  bool heldElsewhere_ = false;
};
