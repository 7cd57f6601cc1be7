// Tweens of UI rectangles: a rectangle's anchored position moves to a target over a time, along an
// easing curve, on game time (a paused game holds every tween where it is).
// A move is carried by a small runner behaviour on the rectangle's own object, advanced in its
// Update: it lives and dies with the element and pauses while the element is inactive.
// A tween only ever writes the anchored position of the rectangle it was given.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/tween/Easing.h"
#include "platform/ui/RectTransform.h"

using TweenId = uint64_t;

namespace Tweens {
/// Starts moving `rect` from where it is now to `to` over `seconds` of game time. A move already
/// running on the same rectangle is dropped (without its completion call), so two moves never
/// fight over one element. With `seconds` <= 0 the rectangle arrives at its first step.
/// `onComplete` runs once, in the frame in which the rectangle arrives; not when the move is
/// dropped or its rectangle destroyed. Returns 0 (and does nothing) for a null rectangle.
TweenId Move(RectTransform* rect, Vec2 to, float seconds, EaseType ease, std::function<void()> onComplete = {});
/// Stops a move where it is; its completion call does not run. False when it had already ended.
bool Cancel(TweenId id);
/// Moves running in the loaded scenes.
int ActiveCount();
}  // namespace Tweens

/// The runner Tweens::Move puts on a rectangle's object; not for scene files.
class TweenRunner final : public Behaviour {
 public:
  struct Move {
    TweenId id = 0;
    Ref<RectTransform> rect;
    Vec2 from{0, 0};
    Vec2 to{0, 0};
    float seconds = 0;
    float elapsed = 0;
    EaseType ease = EaseType::linear;
    std::function<void()> onComplete;
  };
  std::vector<Move> moves;

  void Update() override;
};
