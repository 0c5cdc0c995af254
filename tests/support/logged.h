#pragma once

#include <string>

#include "data/message_log.h"
#include "data/sp_list.h"

// True if the message log holds exactly this line.
inline bool Logged(const std::string& text) {
  for (const auto& line : MessageLog()) {
    if (line == text) return true;
  }
  return false;
}
