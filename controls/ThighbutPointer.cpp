// THighlightButton pointer handling. Hover needs no enter/leave notification: the button takes
// the capture on the first move that reaches it, so it keeps receiving moves after the pointer
// leaves, and gives the capture back on the first move outside while no press is held.
//
// States (Selected, FHighlighted, FMouseHeld), in the order of the tests' state strings ("SLH"),
// the look each shows (ThighbutPaint.cpp), and what each input does, hbmNormal:
//
//   state          move inside                  move outside           press             release
//   Idle  (0,0,0)  capture; lit; OnHighlight    (does not arrive)      held, capture,    -
//   hlPlain        -> Hover                                            Selected,
//                                                                      OnMousePress
//                                                                      -> Held unlit
//   Hover (0,1,0)  -                            release capture; unlit held, Selected,   release capture
//   hlLit                                       -> Idle                OnMousePress
//                                                                      -> Held
//   Held (1,1,1)   -                            Selected off (clears   release capture   release capture; held off;
//   hlPressedLit                                the highlight)                           OnClick; Selected off -> Idle
//                                               -> Held outside
//   Held unlit     lit; OnHighlight -> Held     Selected off           release capture   held off; Selected off -> Idle
//   (1,0,1)                                     -> Held outside
//   hlPressed
//   Held outside   Selected on; lit;            -                      release capture   held off -> Idle
//   (0,0,1)        OnHighlight -> Held
//   hlPlain
//   Latched (1,x,0) ignored                     ignored                release capture   release capture
//   hlPressed or hlPressedLit
//
// hbmRadio differs: the press also unselects the other selected radio-mode THighlightButtons of
// the same parent and raises OnClick; moves while held are ignored; the release raises nothing
// and leaves the button selected (Latched) with the highlight it had.
//
// Events are raised last where the order allows; a handler may run a modal loop, and the
// messages it dispatches find the state stored before the event. A handler may also destroy the
// button (or its form): after each event the button goes on only if it still exists.
#include <typeinfo>

#include "Thighbut.h"

void THighlightButton::MouseDown(TMouseButton, int, int) {
  if (FMouseHeld || FSelected) {  // a second button while held, or a latched button
    ReleaseCaptureIfHeld();
    return;
  }
  FMouseHeld = true;
  TakeCapture();
  SetSelected(true);
  if (!RaiseEvent(FOnMousePress) || FMode == hbmNormal) return;
  UnselectRadioSiblings();
  RaiseEvent(FOnClick);
}

// Unselects every other selected radio-mode button of exactly this class under the same parent,
// in the parent's child order. The count is read once, before the walk.
void THighlightButton::UnselectRadioSiblings() {
  TWinControl* parent = Parent();
  if (!parent) return;
  const int count = parent->ControlCount();
  for (int i = 0; i < count; ++i) {
    TControl* child = parent->Controls(i);
    if (child == this || typeid(*child) != typeid(THighlightButton)) continue;
    auto* sibling = static_cast<THighlightButton*>(child);
    if (sibling->FSelected && sibling->FMode == hbmRadio) sibling->SetSelected(false);
  }
}

void THighlightButton::MouseMove(int x, int y) {
  if (FSelected && !FMouseHeld) return;                      // latched
  if (FSelected && FMouseHeld && FMode == hbmRadio) return;  // radio held
  if (!FSelected) TakeCapture();
  const bool inside = x >= 0 && x < Width() && y >= 0 && y < Height();
  if (!inside && !FMouseHeld) ReleaseCaptureIfHeld();
  const bool wanted = FMouseHeld && inside;
  if (wanted != FSelected) SetSelected(wanted);
  if (inside != FHighlighted) {
    SetState(FSelected, inside);
    if (FHighlighted) RaiseEvent(FOnHighlight);
  }
}

void THighlightButton::MouseUp(TMouseButton, int, int) {
  ReleaseCaptureIfHeld();
  if (!FMouseHeld) return;
  FMouseHeld = false;
  if (FMode == hbmNormal && FHighlighted && FSelected && !RaiseEvent(FOnClick)) return;
  if (FMode == hbmNormal) SetSelected(false);
}
