// Every button of the launcher window, for the tests and the benchmark: the one place that says
// "all the buttons". Read from the window, so that a button added to the stored layout reaches
// every test and the benchmark with no list to change.
#pragma once

#include <vector>

#include "Unit1.h"

// The THighlightButtons that the window owns, in the stored layout's order.
inline std::vector<THighlightButton*> LauncherButtons(const TStartForm& form) {
  std::vector<THighlightButton*> buttons;
  for (int i = 0; i < form.ComponentCount(); ++i)
    if (auto* button = dynamic_cast<THighlightButton*>(form.Components(i))) buttons.push_back(button);
  return buttons;
}
