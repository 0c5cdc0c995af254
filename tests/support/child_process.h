// Work done in a forked child that reports back as text: for tests that must change what a
// process may do (its user, its limits) without changing the test program itself.
#pragma once

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

// The unprivileged user and group the tests turn into: folder permissions stop it, while
// they do not stop root, whom the tests may run as.
inline constexpr uid_t kNobody = 65534;

// Drops every privilege of this process for good; false if it could not.
inline bool BecomeNobody() {
  return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0 &&
         geteuid() == kNobody;
}

// Runs `work` in a forked child and returns the text it produced; empty if the child could
// not be started or died before its report was written.
inline std::string ReportFromChild(const std::function<std::string()>& work) {
  int out[2];
  if (pipe(out) != 0) return {};
  std::fflush(nullptr);  // nothing buffered is written twice
  const pid_t pid = fork();
  if (pid < 0) {
    close(out[0]);
    close(out[1]);
    return {};
  }
  if (pid == 0) {
    close(out[0]);
    const std::string report = work();
    const ssize_t written = write(out[1], report.data(), report.size());
    _exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
  }
  close(out[1]);
  std::string report;
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
    report.append(buffer, static_cast<std::size_t>(n));
  }
  close(out[0]);
  waitpid(pid, nullptr, 0);
  return report;
}
