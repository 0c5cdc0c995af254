// The credits (CCredits): the lines of credits.lst scroll up from the bottom and start
// again once the last one has passed the top margin. M stops and restarts the scrolling;
// any other key, a pad button or a click goes back, as the line at the bottom says.
#pragma once

#include <string>
#include <vector>

#include "states/menu_state.h"

struct CCreditLine {
  std::string text;
  float size = 1.0f;  // 0 small .. 3 large
  int offset = 0;     // pixels below the first line
  bool highlight = false;
};

// Reads credits.lst of the data folder; an empty list when it cannot be read.
std::vector<CCreditLine> LoadCreditList();
// Character size of a line in pixels; 0 for a line too small to draw.
unsigned CreditSize(const CCreditLine& line);

class CCredits : public MenuState {
 public:
  void OnEnter() override;
  void OnFrame(float timeStep) override;
  void OnKey(GameKey key, bool release, int x, int y) override;
  void OnJoystickButton(int button, bool pressed) override;
  void OnMouseButton(int button, bool pressed, int x, int y) override;
  void OnLeave() override { lines_.clear(); }

  void DrawnRects(std::vector<MouseRect>& rects) const override;

  float Scroll() const { return scroll_; }

 protected:
  void Layout() override {}

 private:
  struct ShownLine {
    int y = 0;  // top, window pixels
    unsigned size = 0;
    const CCreditLine* line = nullptr;
  };
  std::vector<ShownLine> LinesInView() const;
  void ScrollOn(float dt);

  std::vector<CCreditLine> lines_;
  float scroll_ = 0;  // pixels
  bool moving_ = true;
};
