#include "data/message_log.h"

#include <cstdio>

#include "data/sp_list.h"

namespace {

CSPList& Log() {
  static CSPList log;
  return log;
}

}  // namespace

void LogMessage(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  if (!text.empty()) Log().Add(text);
}

void LogMessage(const std::string& text, const std::string& detail) {
  std::string shown = text + " " + detail + "\n";
  std::fwrite(shown.data(), 1, shown.size(), stdout);
  Log().Add(text + detail);
}

const CSPList& MessageLog() {
  return Log();
}

void ClearMessageLog() {
  Log() = CSPList();
}

bool SaveMessageLog(const std::string& userDir) {
  return Log().Save(userDir, "messages");
}
