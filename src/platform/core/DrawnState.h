// Drawn state written when someone looks instead of every step. A component whose drawn parts
// follow from what it keeps up every step (a soldier's limbs from the clocks and blends of his
// pose) marks itself stale here; whoever reads drawn state (the renderer before a frame, a digest
// or copy of the scene) settles every stale one first, so what they read is what an eager writer
// would have left. Headless, nobody looks between most steps, and the writing is skipped.
#pragma once

#include <vector>

#include "platform/core/Engine.h"

class DrawnState {
 public:
  class Writer {
   public:
    /// Writes the drawn state as the last step left it. Called at most once per mark.
    virtual void WriteDrawnState() = 0;

   protected:
    ~Writer() = default;
  };

  /// `writer`, the interface of `component`, has drawn state to write before the next look.
  static void MarkStale(Component* component, Writer* writer);
  /// Has every stale writer still alive write its drawn state.
  static void Settle();

 private:
  struct Entry {
    Ref<Component> component;
    Writer* writer = nullptr;
  };
  std::vector<Entry> stale_;
  std::vector<Entry> settling_;  // kept for its capacity
};
