// The scene singleton base: one access point per controller type T, which finds the scene's T on
// first use (or makes one), and stops handing it out once the application quits. What it holds
// belongs to the running engine, so each engine (each run of the game) starts with no instance and
// not quitting. T is the deriving component itself: `class UIManager : public Singleton<UIManager>`.
#pragma once

#include <string>

#include "game/foundation/TypeName.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

template <class T>
class Singleton : public Behaviour {
 public:
  /// The instance: the held one while it lives, else the first active T in the loaded scenes, else
  /// a fresh T on a new object named after T. After the application started quitting: none, and a
  /// log line on every call.
  static T* Instance() {
    State& state = Held();
    if (state.applicationIsQuitting) {
      Log::Warning(TypeNameOf<T>() +
                   " [Vur.Singleton] is already destroyed. Returning null. Please check HasInstance first"
                   " before accessing instance in destructor.");
      return nullptr;
    }
    if (state.heldFromScene) {
      // Held since it woke, it stands in for the lookup below, which finds only an active one.
      state.heldFromScene = false;
      if (state.instance && !state.instance->gameObject()->ActiveInHierarchy()) state.instance.Reset();
    }
    if (state.instance.IsEmpty()) state.instance = Engine::Get().FindObjectOfType<T>();
    if (state.instance.IsEmpty()) {
      SceneObject* object = Engine::Get().CreateObject(ShortTypeNameOf<T>());
      // Adding the component runs its creation step, which may already have registered it.
      state.instance = object->AddComponent<T>();
      state.heldFromScene = false;
    }
    return state.instance.Get();
  }

  /// Creation-time registration: the first T to be created is held and kept across scene loads; a
  /// later one is left alone (neither held nor destroyed). A controller that must live and die
  /// with its scene gives itself its own Awake, which calls RegisterWithScene instead.
  void Awake() override {
    State& state = Held();
    if (!state.instance.IsEmpty()) return;
    state.instance = static_cast<T*>(this);
    DontDestroyOnLoad(gameObject());
  }

  static bool HasInstance() { return !IsDestroyed(); }
  /// True when no live instance is held; an instance destroyed with its scene counts as none.
  static bool IsDestroyed() {
    const State* state = Engine::Exists() ? Engine::Get().FindService<State>() : nullptr;
    return !state || state->instance.IsEmpty();
  }

 protected:
  /// The quit handler: from now on `Instance` hands out nothing, for the rest of this engine's life.
  void OnApplicationQuit() override {
    State& state = Held();
    state.instance.Reset();
    state.applicationIsQuitting = true;
  }

  /// The creation step of a controller that lives and dies with its scene: it is held if no other
  /// is, but not kept across loads, so once its scene unloads the held reference reads as none and
  /// the next scene's controller takes its place. Until the first `Instance` call it counts only
  /// while active, as a controller found by lookup would.
  void RegisterWithScene() {
    State& state = Held();
    if (!state.instance.IsEmpty()) return;
    state.instance = static_cast<T*>(this);
    state.heldFromScene = true;
  }

  Singleton() = default;

 private:
  /// T's static state, one copy per engine.
  struct State {
    Ref<T> instance;
    bool applicationIsQuitting = false;
    /// `instance` came from RegisterWithScene and no `Instance` call has handed it out yet.
    bool heldFromScene = false;
  };
  static State& Held() { return Engine::Get().Service<State>(); }
};
