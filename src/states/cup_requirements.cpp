/*
 * Lays out and draws the table of what a cup race asks, and puts a race's conditions into words.
 * LayOutRequirements measures every text at the given size and returns a RequirementsTable with
 * the box, the three chips and all text cells already placed. DrawRequirements only paints that
 * result. Index clamps every level to 0..2.
 */
#include "states/cup_requirements.h"

#include <algorithm>

#include "data/translations.h"
#include "game/events.h"
#include "game/race_result.h"
#include "gui/hud_text.h"
#include "gui/menu_style.h"
#include "render/drawables.h"

namespace {

// A fill with zero alpha, used for the highlight frame drawn over the table.
constexpr Color4 kNoFill{0, 0, 0, 0};

// Out-of-range levels fall back to the nearer end, so -1 reads as bronze and 5 as gold.
std::size_t Index(int level) {
  return static_cast<std::size_t>(std::clamp(level, 0, 2));
}

// The texts of a column: its level's name, the herring and the time limit.
std::array<std::string, 3> ColumnTexts(const CRaceDef& race, int level) {
  const std::size_t i = Index(level);
  return {LevelName(level), IntToText(race.herring[i]), TimeLimitText(race.time[i]) + " s"};
}

}  // namespace

const Color4& LevelColor(int level) {
  static const std::array<Color4, 3> colors = {kHudBronze, kHudSilver, kHudGold};
  return colors[Index(level)];
}

const std::string& LevelName(int level) {
  return Text(kTextBronze + static_cast<int>(Index(level)));
}

RequirementsTable LayOutRequirements(const CRaceDef& race, int centreX, int top, unsigned size) {
  RequirementsTable t;
  t.size = size;
  const int pad = static_cast<int>(size / 2), gap = static_cast<int>(size / 3) + 2;
  const int line = static_cast<int>(size * 1.2);
  t.rowStep = line + gap;
  const std::string& herring = Text(kTextHerringColon);
  const std::string& time = Text(kTextTimeColon);
  const int labelWidth = std::max(LineWidth(herring, size), LineWidth(time, size));
  int columnWidth = 0;
  for (int level = 0; level < 3; ++level) {
    for (const std::string& text : ColumnTexts(race, level)) {
      columnWidth = std::max(columnWidth, LineWidth(text, size));
    }
  }
  // Every column is as wide as the widest of all nine column texts plus one font size, so the
  // three columns are equal.
  columnWidth += static_cast<int>(size);
  // The width is made of the left pad, the labels, a pad, three columns with two gaps between
  // them, and the right pad.
  t.width = 2 * pad + labelWidth + pad + 3 * columnWidth + 2 * gap;
  t.height = 2 * pad + 2 * t.rowStep + line;
  t.left = centreX - t.width / 2;
  t.top = top;
  const int chipsY = top + pad;
  const int rowY[3] = {chipsY, chipsY + t.rowStep, chipsY + 2 * t.rowStep};
  // Cells go in this order: the two row labels first, then for each level its name, herring and
  // time, each centred in its column.
  t.cells.push_back({herring, t.left + pad, rowY[1], colors::White});
  t.cells.push_back({time, t.left + pad, rowY[2], colors::White});
  for (int level = 0; level < 3; ++level) {
    const int x = t.left + pad + labelWidth + pad + level * (columnWidth + gap);
    t.chips[Index(level)] = {x, chipsY, columnWidth, line};
    const std::array<std::string, 3> texts = ColumnTexts(race, level);
    for (std::size_t row = 0; row < 3; ++row) {
      const int w = LineWidth(texts[row], size);
      t.cells.push_back({texts[row], x + (columnWidth - w) / 2, rowY[row],
                         row == 0 ? colors::NightBlue : colors::White});
    }
  }
  return t;
}

void DrawRequirements(const RequirementsTable& t, int reached) {
  DrawFramedBox(t.left, t.top, t.width, t.height, 2, colors::NightBlue, colors::White, 1.0f);
  for (int level = 0; level < 3; ++level) {
    const RequirementsTable::Chip& c = t.chips[Index(level)];
    DrawFramedBox(c.x, c.y, c.width, c.height, 1, LevelColor(level), colors::Black, 1.0f);
  }
  if (reached >= 0 && reached <= 2) {
    const RequirementsTable::Chip& c = t.chips[Index(reached)];
    // The frame starts 3 pixels outside the chip and ends 3 pixels below the time row. Its height
    // is the box height less both pads plus 6, which is 94 for size 20.
    DrawFramedBox(c.x - 3, c.y - 3, c.width + 6, t.height - 2 * (c.y - t.top) + 6, 2, kNoFill,
                  colors::HighlightYellow, 1.0f);
  }
  for (const RequirementsTable::Cell& cell : t.cells) {
    DrawLine(cell.x, cell.y, cell.text, t.size, cell.color);
  }
}

std::string RaceConditionsText(const CRaceDef& race) {
  const int light = std::clamp(race.light, 0, 3), snow = std::clamp(race.snow, 0, 3);
  const int wind = std::clamp(race.wind, 0, 3);
  // Each value is clamped to 0..3 and used as an offset from its own first text id. The three
  // parts are joined by three spaces.
  return Text(kTextLightSunny + light) + "   " + Text(kTextSnowNo + snow) + "   " +
         Text(kTextWindNo + wind);
}
