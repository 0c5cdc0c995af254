// One entry function per loader: each feeds the bytes to the game's own loading code the
// way the game meets them (as a file of the data or user folder, or as bytes in memory).
// The libFuzzer targets and the regression test that replays tests/fuzz/corpus/ share them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

using FuzzEntry = void (*)(const std::uint8_t* data, std::size_t size);

struct FuzzTarget {
  const char* name;  // also the corpus folder tests/fuzz/corpus/<name>
  FuzzEntry entry;
};

// Every target, in a fixed order.
const FuzzTarget* FuzzTargets(std::size_t& count);
// The target of that name, or nullptr.
const FuzzTarget* FindFuzzTarget(std::string_view name);

// The pieces of a course input are separated by this line: course.dim, elev.png,
// terrain.png, trees.png and (when present) items.lst.
inline constexpr std::string_view kFuzzPartSeparator = "\n--glissade-part--\n";
