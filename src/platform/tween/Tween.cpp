/*
 * Each move is stored on a runner on its rectangle's own object and stepped by that runner's
 * Update, while cancelling and counting search the engine's runners. Move takes the id from one
 * counter per engine, so an id names a single move across those runners. Update sets positions,
 * drops moves that arrived or lost their rectangle, then makes the completion calls.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"

namespace {
// Ids count from 1 in each engine; 0 is "no move".
struct TweenIds {
  TweenId next = 1;
};

std::vector<TweenRunner*> Runners() { return Engine::Get().FindObjectsOfType<TweenRunner>(true); }
}  // namespace

TweenId Tweens::Move(RectTransform* rect, Vec2 to, float seconds, EaseType ease, std::function<void()> onComplete) {
  if (!rect) return 0;
  SceneObject* object = rect->gameObject();
  TweenRunner* runner = object->GetComponent<TweenRunner>();
  if (!runner) runner = object->AddComponent<TweenRunner>();
  // Dropped before the new move is added, so a rectangle never has two entries here; the new path
  // starts wherever the old one left it.
  std::erase_if(runner->moves, [rect](const TweenRunner::Move& m) { return m.rect.Get() == rect; });
  TweenRunner::Move m;
  m.id = Engine::Get().Service<TweenIds>().next++;
  m.rect = rect;
  m.from = rect->anchoredPosition;
  m.to = to;
  // An infinite time would hold t at 0 and never finish; as 0 it arrives at the first Update.
  m.seconds = std::isfinite(seconds) ? seconds : 0.0f;
  m.ease = ease;
  m.onComplete = std::move(onComplete);
  runner->moves.push_back(std::move(m));
  return runner->moves.back().id;
}

void TweenRunner::Update() {
  if (moves.empty()) return;
  const float dt = Time::deltaTime();
  // Completion calls run after the sweep: they may start or cancel moves, on this runner too.
  std::vector<std::function<void()>> done;
  for (auto it = moves.begin(); it != moves.end();) {
    RectTransform* rect = it->rect.Get();
    if (!rect) {
      it = moves.erase(it);
      continue;
    }
    it->elapsed += dt;
    const float t = it->seconds > 0 ? std::min(it->elapsed / it->seconds, 1.0f) : 1.0f;
    // Back curves leave 0..1: from 0 to 100, a value of 1.1 gives 110.
    rect->anchoredPosition = it->from + (it->to - it->from) * Easing::Evaluate(it->ease, t);
    if (t >= 1.0f) {
      rect->anchoredPosition = it->to;  // exactly there, whatever the curve's rounding
      if (it->onComplete) done.push_back(std::move(it->onComplete));
      it = moves.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& call : done) call();
}

bool Tweens::Cancel(TweenId id) {
  for (TweenRunner* r : Runners()) {
    auto it = std::find_if(r->moves.begin(), r->moves.end(), [id](const TweenRunner::Move& m) { return m.id == id; });
    if (it != r->moves.end()) {
      r->moves.erase(it);
      return true;
    }
  }
  return false;
}

int Tweens::ActiveCount() {
  int n = 0;
  for (TweenRunner* r : Runners()) n += static_cast<int>(r->moves.size());
  return n;
}
