// The small slide of a UI element: each time it is enabled, the element jumps to its start
// position and, after a wait, slides to its end position along an easing curve. Used by the popup
// (which sets the start side before each show) and by decorative elements that repeat.
#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/tween/Tween.h"

class UIElementAnimationController : public Behaviour {
 public:
  /// Anchored position the element starts from (x and y are used).
  Vec3 startPos{0, 0, 0};
  Vec3 moveToPos{0, 0, 0};
  /// Duration of the move, in seconds.
  float speed = 0.1f;
  /// Delay before the move, in seconds.
  float startWait = 0;
  EaseType type = EaseType::easeOutBack;
  /// Plays the whole animation again every 3 to 5 seconds (a whole number, drawn each time).
  bool repeat = false;

  void SetStartPos(Vec3 pos) { startPos = pos; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Play();
  Routine Slide();
  TweenId tween_ = 0;
};
