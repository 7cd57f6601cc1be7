// The scene singleton base: one process-wide access point per controller type T, which finds the
// scene's T on first use (or makes one), and stops handing it out once the application quits.
// T is the deriving component itself: `class UIManager : public Singleton<UIManager>`.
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
    if (applicationIsQuitting) {
      Log::Warning(TypeNameOf<T>() +
                   " [Vur.Singleton] is already destroyed. Returning null. Please check HasInstance first"
                   " before accessing instance in destructor.");
      return nullptr;
    }
    if (instance.IsEmpty()) instance = Engine::Get().FindObjectOfType<T>();
    if (instance.IsEmpty()) {
      SceneObject* object = Engine::Get().CreateObject(ShortTypeNameOf<T>());
      // Adding the component runs its creation step, which may already have registered it.
      instance = object->AddComponent<T>();
    }
    return instance.Get();
  }

  /// Creation-time registration: the first T to be created is held and kept across scene loads; a
  /// later one is left alone (neither held nor destroyed). A controller that must live and die
  /// with its scene gives itself its own Awake and does not call this one.
  void Awake() override {
    if (!instance.IsEmpty()) return;
    instance = static_cast<T*>(this);
    DontDestroyOnLoad(gameObject());
  }

  static bool HasInstance() { return !IsDestroyed(); }
  /// True when no live instance is held; an instance destroyed with its scene counts as none.
  static bool IsDestroyed() { return instance.IsEmpty(); }

 protected:
  /// The quit handler: from now on `Instance` hands out nothing, for the rest of the process.
  void OnApplicationQuit() override {
    instance.Reset();
    applicationIsQuitting = true;
  }

  Singleton() = default;

 private:
  static inline Ref<T> instance;
  static inline bool applicationIsQuitting = false;
};
