// The message log: every failure the game reports goes to standard output and into an
// in-memory list that is saved as "messages" in the user folder with the user data.
#pragma once

#include <string>

class CSPList;

void LogMessage(const std::string& text);
// Writes "text detail" to standard output and "textdetail" into the log.
void LogMessage(const std::string& text, const std::string& detail);
// As LogMessage, but only if the same line is not in the log yet: for a fault met
// again each time a course is loaded (a missing picture), which is one fault of the data
// folder, not one per race.
void LogMessageOnce(const std::string& text);
void LogMessageOnce(const std::string& text, const std::string& detail);

#include <cstdio>

// Where messages are shown: standard output unless a tool that prints data there moves
// them (to standard error).
void SetMessageOutput(std::FILE* stream);

const CSPList& MessageLog();
void ClearMessageLog();
// Saves the log as "messages" in `userDir`; false (logged) if it cannot be written.
bool SaveMessageLog(const std::string& userDir);
