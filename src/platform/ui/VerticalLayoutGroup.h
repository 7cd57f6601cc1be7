// Stacks the active children of an element from its top edge down, in sibling order, so a list
// whose order changes (a feed with its newest entry first, rows added one by one) lays itself out.
// Only the vertical placement of each child is set: its anchors and pivot go to the top, its
// position down; its horizontal placement and its height stay the child's own.
#pragma once

#include "platform/core/SceneObject.h"

class VerticalLayoutGroup : public Behaviour {
 public:
  /// Reference pixels between two children.
  float spacing = 0;
  /// Reference pixels above the first child.
  float paddingTop = 0;

  /// Places the children now; runs again after every frame's updates.
  void Arrange();
  void LateUpdate() override { Arrange(); }
};
