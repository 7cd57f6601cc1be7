// A static field whose value belongs to the running engine. The game names a few fields as static
// (`GameConfiguration::isTDM`, the team lists); declared as an EngineField they keep that spelling
// while every read and write goes to the current engine's copy, so each engine starts from the
// field's initial value and two engines one after the other share nothing.
#pragma once

#include <utility>

#include "platform/core/Engine.h"

namespace engine_field {
template <class Holder, class T>
Holder HolderOf(T Holder::*);
template <class Holder, class T>
T TypeOf(T Holder::*);
}  // namespace engine_field

/// `Member` is a data member of a default-constructible holder struct; the holder is the engine's
/// service, made on first use with the members' initial values.
template <auto Member>
class EngineField {
 public:
  using Holder = decltype(engine_field::HolderOf(Member));
  using Type = decltype(engine_field::TypeOf(Member));

  /// This engine's value (main thread only).
  static Type& Value() { return Engine::Get().Service<Holder>().*Member; }

  operator Type&() const { return Value(); }
  EngineField& operator=(const Type& value) {
    Value() = value;
    return *this;
  }
  EngineField& operator=(Type&& value) {
    Value() = std::move(value);
    return *this;
  }
  /// Reaches through a handle or a shared pointer: `teamAData->push_back(member)`.
  Type& operator->() const { return Value(); }

  template <class U>
  friend bool operator==(const EngineField&, const U& other) {
    return Value() == other;
  }
};
