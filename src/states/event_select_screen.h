// The cup selection (CEventSelect): an event and one of its cups. Only a cup the current
// player has opened can be entered; it then starts afresh on the cup screen. Back from a
// won cup, the choice moves on to the next cup of its event and a line says it is open.
#pragma once

#include <string>

#include "states/menu_state.h"

struct CCupDef;
struct CEventDef;

// Why the cup selection is entered: from the main menu it starts at the first cup, back
// from a cup it keeps the choice.
enum class CupSelectEntry { FromMenu, BackFromCup };

class CEventSelect : public MenuState {
 public:
  // Asks for the cup selection, entered for `why`.
  void Enter(CupSelectEntry why);
  void OnEnter() override;
  void OnFrame(float timeStep) override;
  void OnKey(GameKey key, bool release, int x, int y) override;
  void OnMouseButton(int button, bool pressed, int x, int y) override;

  // The chosen cup, or nullptr when the lists are empty.
  CCupDef* ChosenCup() const;
  // The cup a win just opened while it is the one chosen (the message line names it), or
  // nullptr.
  const CCupDef* OpenedCup() const;

 protected:
  void Layout() override;

 private:
  const CEventDef* ChosenEvent() const;
  void FollowEvent();
  void EnterCup();
  void ChooseCupAfterWin();

  CupSelectEntry entry_ = CupSelectEntry::FromMenu;  // the way in asked for, until entered
  int event_ = 0, cup_ = 0;                          // the chooser values, kept across a new layout
  TUpDown* eventChooser_ = nullptr;
  TUpDown* cupChooser_ = nullptr;
  TFramedText* eventName_ = nullptr;
  TFramedText* cupName_ = nullptr;
  TLabel* locked_ = nullptr;
  TLabel* opened_ = nullptr;  // "The next cup is open: ..."
  std::string openedCup_;     // the id of the cup that line names, while it is chosen; "" for none
  TTextButton* continue_ = nullptr;
  TTextButton* back_ = nullptr;
};
