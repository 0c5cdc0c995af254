// What a cup race asks, as the cup screen and the race-over screen show it: a small table
// with the three levels named on chips of their colours (bronze, silver, gold), and under
// each the herring it asks for and its time limit with the decimals the limit has; and the
// race's light, snow and wind in words.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "data/sp_list.h"

struct CRaceDef;

// The colour a level is drawn in (0 bronze, 1 silver, 2 gold), as on the HUD.
const Color4& LevelColor(int level);
// The level's name in the current language.
const std::string& LevelName(int level);

struct RequirementsTable {
  struct Cell {
    std::string text;
    int x = 0, y = 0;  // top-left corner of the text
    Color4 color;
  };
  struct Chip {
    int x = 0, y = 0, width = 0, height = 0;  // a level's column head, filled in its colour
  };
  int left = 0, top = 0, width = 0, height = 0;  // the framed box round the table
  unsigned size = 0;                             // font size of every text in it
  int rowStep = 0;                               // from the chips' row to the herring row
  std::array<Chip, 3> chips{};                   // bronze, silver, gold
  std::vector<Cell> cells;  // the level names, the row labels, then herring and time values
};

// The table of `race`, its box centred on `centreX` with its top at `top`, its texts in
// the current font at `size`. Herring values follow the chips' order, then the times
// ("34.5 s"); the box is as wide as its longest texts need.
RequirementsTable LayOutRequirements(const CRaceDef& race, int centreX, int top, unsigned size);
// Draws the box, the chips and the texts; the column of level `reached` (0..2) gets a
// yellow frame, none for -1.
void DrawRequirements(const RequirementsTable& table, int reached);

// "Light: Cloudy   Snow: A little   Wind: Breeze" in the current language.
std::string RaceConditionsText(const CRaceDef& race);
