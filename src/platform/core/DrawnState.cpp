/*
 * Queues components whose drawn state is out of date and writes them all in one pass on demand.
 */
#include "platform/core/DrawnState.h"

void DrawnState::MarkStale(Component* component, Writer* writer) {
  if (!Engine::Exists() || !component || !writer) return;
  Engine::Get().Service<DrawnState>().stale_.push_back({Ref<Component>(component), writer});
}

void DrawnState::Settle() {
  if (!Engine::Exists()) return;
  DrawnState* state = Engine::Get().FindService<DrawnState>();
  if (!state || state->stale_.empty()) return;
  // Marks made during the writing land in the emptied stale_ and wait for the next Settle.
  state->settling_.swap(state->stale_);
  for (const Entry& e : state->settling_)
    if (e.component) e.writer->WriteDrawnState();
  state->settling_.clear();
}
