#include "data/files.h"

#include <fcntl.h>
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

bool WriteAll(int fd, const std::string& content) {
  std::size_t done = 0;
  while (done < content.size()) {
    ssize_t n = write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void SyncFolder(const std::string& folder) {
  int dfd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return;
  fsync(dfd);
  close(dfd);
}

}  // namespace

bool WriteFileAtomic(const std::string& path, const std::string& content,
                     const std::string& openFailure) {
  std::string temp = path + ".tmp-XXXXXX";
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    LogMessage(openFailure, path);
    return false;
  }
  fchmod(fd, 0644);
  const char* failed = nullptr;
  if (!WriteAll(fd, content)) failed = "write";
  if (!failed && fsync(fd) != 0) failed = "sync";
  int err = errno;
  if (close(fd) != 0 && !failed) {
    failed = "close";
    err = errno;
  }
  if (!failed && rename(temp.c_str(), path.c_str()) != 0) {
    failed = "rename";
    err = errno;
  }
  if (failed) {
    unlink(temp.c_str());
    LogMessage("could not save " + path + ": " + failed + " failed, ", std::strerror(err));
    return false;
  }
  SyncFolder(FolderOf(path));
  return true;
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
