// A button: a press (pointer down and up on it, or Press() from code, tests and scripts) fires
// `onClick` while the button can be used.
#pragma once

#include "platform/core/Ref.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

class Button : public Selectable {
 public:
  UiEvent<> onClick;

  /// Fires `onClick` if the button can be used now; returns whether it fired.
  bool Press();
};

/// Calls `member` of `owner` on each click of `button`, for as long as `owner` lives: a button can
/// outlive the component that listens (another scene's copy, a test), and a click then does
/// nothing. Returns the listener's id, or 0 when `button` is not set and nothing was bound.
template <class T>
int BindClick(const Ref<Button>& button, T* owner, void (T::*member)()) {
  Button* b = button.Get();
  if (!b) return 0;
  Ref<T> self(owner);
  return b->onClick.AddListener([self, member] {
    if (T* o = self.Get()) (o->*member)();
  });
}
