// The controls screen (CControls), reached from the configuration: every racing action with
// its two keys and its gamepad button, the stick's dead zone, "Defaults", Cancel and Ok.
// Choosing a cell waits for the new key (or button); Escape keeps the old one. A key that
// another action has is named with that action and taken only when pressed a second time,
// which swaps the two; a key the menus or the picture switches keep is refused. Ok writes
// controls.txt when anything changed.
#pragma once

#include <array>
#include <string>

#include "app/control_bindings.h"
#include "states/menu_state.h"

class CControls : public MenuState {
 public:
  void OnEnter() override;
  void OnFrame(float timeStep) override;
  void OnKey(GameKey key, bool release, int x, int y) override;
  void OnJoystickButton(int button, bool pressed) override;
  void OnMouseButton(int button, bool pressed, int x, int y) override;

  void DrawnRects(std::vector<MouseRect>& rects) const override;

  const ControlBindings& Edited() const { return edited_; }

 protected:
  void Layout() override;

 private:
  static constexpr int kColumns = 3;  // key, second key, gamepad button
  static constexpr int kCells = kRaceActionCount * kColumns;

  void Activate(const TWidget* widget);
  void Choose(int cell);
  void TakeKey(GameKey key);
  void TakeButton(int button);
  void Assign(int cell, int value, int holder);
  void MoveInGrid(GameKey key);
  int FocusedCell() const;
  std::string CellText(int cell) const;
  std::string MessageLine() const;
  void Leave(bool keep);

  ControlBindings edited_;
  std::array<TTextButton*, kCells> cells_{};
  TUpDown* deadZone_ = nullptr;
  TTextButton* defaults_ = nullptr;
  TTextButton* cancel_ = nullptr;
  TTextButton* ok_ = nullptr;
  int labelX_ = 0, deadZoneY_ = 0;
  int rowY_[kRaceActionCount] = {};
  int headerY_ = 0;
  int waiting_ = -1;     // the cell waiting for its new key or button, or -1
  int offered_ = -1;     // a key or button in use, offered for a swap when pressed again
  std::string message_;  // what the last choice did, under the table
};
