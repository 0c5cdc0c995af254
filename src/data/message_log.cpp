/*
 * Shows each message on the chosen stream (standard output unless SetMessageOutput gave another)
 * and keeps it in a list built on first use. LogMessageOnce searches that list line by line before
 * showing anything. SaveMessageLog writes the list to the user folder.
 */
#include "data/message_log.h"

#include <cstdio>

#include "data/sp_list.h"

namespace {

std::FILE* output = nullptr;  // standard output when unset

std::FILE* Output() {
  return output != nullptr ? output : stdout;
}

CSPList& Log() {
  static CSPList log;
  return log;
}

bool InLog(const std::string& line) {
  for (const std::string& said : Log()) {
    if (said == line) return true;
  }
  return false;
}

}  // namespace

void LogMessage(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), Output());
  std::fputc('\n', Output());
  // An empty line is shown but not kept, so the saved log holds only lines with text.
  if (!text.empty()) Log().Add(text);
}

void LogMessage(const std::string& text, const std::string& detail) {
  std::string shown = text + " " + detail + "\n";
  std::fwrite(shown.data(), 1, shown.size(), Output());
  Log().Add(text + detail);
}

void LogMessageOnce(const std::string& text, const std::string& detail) {
  if (!InLog(text + detail)) LogMessage(text, detail);
}

void LogMessageOnce(const std::string& text) {
  if (!InLog(text)) LogMessage(text);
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

void SetMessageOutput(std::FILE* stream) {
  output = stream;
}
