#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>

TweenSystem& TweenSystem::Get() { return Engine::Get().GetSystem<TweenSystem>(); }

TweenId TweenSystem::Move(RectTransform* rect, Vec2 to, float seconds, EaseType ease, std::function<void()> onComplete) {
  if (!rect) return 0;
  CancelAll(rect);
  Tween t;
  t.id = nextId_++;
  t.rect = rect;
  t.from = rect->anchoredPosition;
  t.to = to;
  t.seconds = std::isfinite(seconds) ? seconds : 0.0f;
  t.ease = ease;
  t.onComplete = std::move(onComplete);
  tweens_.push_back(std::move(t));
  return tweens_.back().id;
}

void TweenSystem::Step(float dt) {
  if (tweens_.empty()) return;
  // Completion calls run after the sweep: they may start or cancel tweens.
  std::vector<std::function<void()>> done;
  for (auto it = tweens_.begin(); it != tweens_.end();) {
    RectTransform* rect = it->rect.Get();
    if (!rect) {
      it = tweens_.erase(it);
      continue;
    }
    it->elapsed += dt;
    const float t = it->seconds > 0 ? std::min(it->elapsed / it->seconds, 1.0f) : 1.0f;
    const float k = Easing::Evaluate(it->ease, t);
    rect->anchoredPosition = it->from + (it->to - it->from) * k;
    if (t >= 1.0f) {
      rect->anchoredPosition = it->to;  // exactly there, whatever the curve's rounding
      if (it->onComplete) done.push_back(std::move(it->onComplete));
      it = tweens_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& call : done) call();
}

bool TweenSystem::Cancel(TweenId id) {
  auto it = std::find_if(tweens_.begin(), tweens_.end(), [id](const Tween& t) { return t.id == id; });
  if (it == tweens_.end()) return false;
  tweens_.erase(it);
  return true;
}

void TweenSystem::CancelAll(const RectTransform* rect) {
  std::erase_if(tweens_, [rect](const Tween& t) { return t.rect.Get() == rect; });
}

bool TweenSystem::IsTweening(const RectTransform* rect) const {
  return rect && std::any_of(tweens_.begin(), tweens_.end(), [rect](const Tween& t) { return t.rect.Get() == rect; });
}

bool TweenSystem::IsRunning(TweenId id) const {
  return std::any_of(tweens_.begin(), tweens_.end(), [id](const Tween& t) { return t.id == id; });
}
