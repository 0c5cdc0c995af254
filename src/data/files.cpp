#include "data/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "data/message_log.h"

std::string JoinPath(const std::string& folder, const std::string& name) {
  return folder + "/" + name;
}

bool FileExists(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return true;
  if (errno != ENOENT && errno != ENOTDIR) LogMessage("couldn't stat ", path);
  return false;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ReadWholeFile(const std::string& path, std::string& out, std::uint64_t maxBytes) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    LogMessage("not a regular file, not read: ", path);
    return false;
  }
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
    close(fd);
    LogMessage(path + " is too large to read: " + std::to_string(st.st_size) + " bytes, at most " +
               std::to_string(maxBytes));
    return false;
  }
  out.clear();
  out.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || out.size() + static_cast<std::uint64_t>(n) > maxBytes) {
      close(fd);
      if (n >= 0) LogMessage(path + " grew too large while it was read");
      return false;
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  close(fd);
  return true;
}

namespace {

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A short write is carried on from where it stopped; a write that takes nothing at all
// means the disk is full.
bool WriteAll(int fd, const std::string& content) {
  std::size_t done = 0;
  while (done < content.size()) {
    ssize_t n = write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::string NameOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

constexpr const char* kTempMark = ".tmp-";
constexpr std::size_t kTempRandomChars = 6;  // the XXXXXX of mkostemp

// Temporaries of `path` that a save killed half-way left behind: "NAME.tmp-" and six
// characters. No loader opens them; the next save of the same file takes them away, so
// they never pile up. A save holds a lock on its temporary until it is renamed, and the
// lock dies with the process: a temporary that can be locked is a dead save's, while
// another game's save still under way (a second game on the same user folder) is left
// alone.
void RemoveStaleTemporaries(const std::string& folder, const std::string& path) {
  const std::string prefix = NameOf(path) + kTempMark;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() != prefix.size() + kTempRandomChars ||
        name.compare(0, prefix.size(), prefix) != 0) {
      continue;
    }
    int fd = openat(dirfd(dir), name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) unlinkat(dirfd(dir), name.c_str(), 0);
    close(fd);
  }
  closedir(dir);
}

void SyncFolder(const std::string& folder) {
  int dfd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return;
  fsync(dfd);
  close(dfd);
}

}  // namespace

namespace {

// The file a save replaces: a symbolic link (a players file kept in another folder) stays a
// link, and the file it points to, followed through further links, is replaced beside itself.
std::string SaveTarget(const std::string& path) {
  std::string target = path;
  for (int hops = 0; hops < 40; ++hops) {  // as many as the system follows in a path
    std::string link(4096, '\0');
    const ssize_t n = readlink(target.c_str(), link.data(), link.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) return target;
    link.resize(static_cast<std::size_t>(n));
    target = link[0] == '/' ? link : JoinPath(FolderOf(target), link);
  }
  return target;
}

}  // namespace

bool WriteFileAtomic(const std::string& linkOrFile, const std::string& content,
                     const std::string& openFailure) {
  const std::string path = SaveTarget(linkOrFile);
  std::string temp = path + kTempMark + std::string(kTempRandomChars, 'X');
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    LogMessage(openFailure, path + ": " + std::strerror(errno));
    return false;
  }
  flock(fd, LOCK_EX | LOCK_NB);  // held until renamed: see RemoveStaleTemporaries
  fchmod(fd, 0644);
  const char* failed = nullptr;
  if (!WriteAll(fd, content)) failed = "write";
  if (!failed && fsync(fd) != 0) failed = "sync";
  if (!failed && rename(temp.c_str(), path.c_str()) != 0) failed = "rename";
  const int err = errno;
  if (failed) unlink(temp.c_str());
  // The contents reached the disk with fsync: closing cannot lose them any more.
  close(fd);
  if (failed) {
    LogMessage("could not save " + path + ": " + failed + " failed, " + std::strerror(err));
    return false;
  }
  const std::string folder = FolderOf(path);
  SyncFolder(folder);
  RemoveStaleTemporaries(folder, path);
  return true;
}

int CreateRegularFile(const std::string& path, std::string& why) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  struct stat st;
  if (fd < 0) {
    // A pipe nobody reads refuses a non-blocking writer: say what it is.
    const int err = errno;
    why = stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) ? "not a regular file"
                                                               : std::strerror(err);
    return -1;
  }
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "not a regular file";
  } else if (ftruncate(fd, 0) != 0 || fcntl(fd, F_SETFL, 0) != 0) {
    why = std::strerror(errno);
  } else {
    return fd;
  }
  close(fd);
  return -1;
}

bool MakeDirectories(const std::string& path) {
  if (path.empty()) return false;
  for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
    mkdir(path.substr(0, at).c_str(), 0755);
  }
  mkdir(path.c_str(), 0755);
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

FolderLock::FolderLock(const std::string& folder) {
  fd_ = open(JoinPath(folder, "lock").c_str(), O_RDWR | O_CREAT | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd_ < 0) return;
  if (flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
  heldElsewhere_ = errno == EWOULDBLOCK;
  close(fd_);
  fd_ = -1;
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) close(fd_);  // closing lets the lock go
}
