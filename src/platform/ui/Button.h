// A button: a press (pointer down and up on it, or Press() from code, tests and scripts) fires
// `onClick` while the button can be used.
#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

class Button : public Selectable {
 public:
  UiEvent<> onClick;

  /// Fires `onClick` if the button can be used now; returns whether it fired.
  bool Press();
};
