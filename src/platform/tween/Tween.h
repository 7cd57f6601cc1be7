// Tweens of UI rectangles: a rectangle's anchored position moves to a target over a time, along an
// easing curve, on game time (a paused game holds every tween where it is). The running engine's
// TweenSystem advances them once per frame, with the physics and navigation step.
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

class TweenSystem final : public EngineSystem {
 public:
  /// The running engine's tweens (made on first use).
  static TweenSystem& Get();

  int Order() const override { return 80; }
  void Step(float dt) override;

  /// Starts moving `rect` from where it is now to `to` over `seconds` of game time. A move already
  /// running on the same rectangle is dropped (without its completion call), so two moves never
  /// fight over one element. With `seconds` <= 0 the rectangle arrives at the next step.
  /// `onComplete` runs once, in the step in which the rectangle arrives; not when the move is
  /// dropped or its rectangle destroyed. Returns 0 (and does nothing) for a null rectangle.
  TweenId Move(RectTransform* rect, Vec2 to, float seconds, EaseType ease, std::function<void()> onComplete = {});

  /// Stops a move where it is; its completion call does not run. False when it had already ended.
  bool Cancel(TweenId id);
  /// Stops every move of `rect`.
  void CancelAll(const RectTransform* rect);
  bool IsTweening(const RectTransform* rect) const;
  bool IsRunning(TweenId id) const;
  int ActiveCount() const { return static_cast<int>(tweens_.size()); }

 private:
  struct Tween {
    TweenId id = 0;
    Ref<RectTransform> rect;
    Vec2 from{0, 0};
    Vec2 to{0, 0};
    float seconds = 0;
    float elapsed = 0;
    EaseType ease = EaseType::linear;
    std::function<void()> onComplete;
  };
  std::vector<Tween> tweens_;
  TweenId nextId_ = 1;
};

/// The short form game code uses: `Tweens::Move(rect, target, 0.3f, EaseType::easeOutBack)`.
namespace Tweens {
inline TweenId Move(RectTransform* rect, Vec2 to, float seconds, EaseType ease, std::function<void()> onComplete = {}) {
  return TweenSystem::Get().Move(rect, to, seconds, ease, std::move(onComplete));
}
inline bool Cancel(TweenId id) { return TweenSystem::Get().Cancel(id); }
inline void CancelAll(const RectTransform* rect) { TweenSystem::Get().CancelAll(rect); }
inline bool IsTweening(const RectTransform* rect) { return TweenSystem::Get().IsTweening(rect); }
}  // namespace Tweens
