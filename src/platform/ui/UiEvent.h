// Events of widgets (a button's press, a slider's new value): calls bound in the scene file, then
// listeners added by code, in the order they were added. A scene binds a call by naming an object,
// one of its component types and a method that the component's layer registered:
//
//   "onClick": [{"object": "GameManager", "component": "GamePlayController", "method": "PauseGame"}]
//   "onClick": [{"object": "UI", "component": "UIManager", "method": "GoToScreen", "argument": 2}]
//
// and, next to the component, a registration part of its layer that allows the call:
//
//   SK_REGISTRATION(GamePlayControllerMethods) { SK_UI_METHOD(GamePlayController, PauseGame); }
//
// A slider's bound method that takes a number and has no "argument" receives the slider's value.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/Fields.h"
#include "platform/scene/Registration.h"

/// What a bound call passes on: the "argument" of the scene file, else the event's own value.
struct UiCallValue {
  std::optional<float> number;
  std::optional<bool> flag;
  std::optional<std::string> text;
};

class UiMethods {
 public:
  using Call = std::function<void(Component&, const UiCallValue&)>;

  template <class T>
  static bool Register(const char* type, const char* method, void (T::*fn)()) {
    return Add(type, method, [fn](Component& c, const UiCallValue&) { (static_cast<T&>(c).*fn)(); });
  }
  template <class T>
  static bool Register(const char* type, const char* method, void (T::*fn)(float)) {
    return Add(type, method, [fn](Component& c, const UiCallValue& v) { (static_cast<T&>(c).*fn)(v.number.value_or(0.0f)); });
  }
  template <class T>
  static bool Register(const char* type, const char* method, void (T::*fn)(int)) {
    return Add(type, method, [fn](Component& c, const UiCallValue& v) {
      (static_cast<T&>(c).*fn)(static_cast<int>(v.number.value_or(0.0f)));
    });
  }
  template <class T>
  static bool Register(const char* type, const char* method, void (T::*fn)(bool)) {
    return Add(type, method, [fn](Component& c, const UiCallValue& v) {
      (static_cast<T&>(c).*fn)(v.flag.value_or(v.number.value_or(0.0f) != 0.0f));
    });
  }
  template <class T>
  static bool Register(const char* type, const char* method, void (T::*fn)(const std::string&)) {
    return Add(type, method, [fn](Component& c, const UiCallValue& v) { (static_cast<T&>(c).*fn)(v.text.value_or("")); });
  }

  static const Call* Find(const std::string& type, const std::string& method);

 private:
  static bool Add(const std::string& type, const std::string& method, Call call);
};

/// Inside a layer's registration (SK_REGISTRATION, see platform/scene/Registration.h): lets scene
/// files bind `Method` of the component `Type`.
#define SK_UI_METHOD(Type, Method) UiMethods::Register<Type>(#Type, #Method, &Type::Method)

/// One call bound in a scene file.
struct UiCall {
  std::string objectPath;
  std::string component;
  std::string method;
  UiCallValue argument;
  Ref<SceneObject> object;

  /// Calls the method on the object's component. A target destroyed since the scene loaded is
  /// skipped with a log line.
  void Invoke(const UiCallValue& eventValue) const;
};

template <>
struct FieldTraits<UiCall> {
  static void Read(UiCall& v, const Json& j, LoadContext& ctx, const std::string& at);
  static Json Write(const UiCall& v);
};

/// An event with bound calls and code listeners. `Args` is empty (a press) or one float (a value).
template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  /// Adds a listener; the returned id removes it again.
  int AddListener(Listener listener) {
    listeners_.emplace_back(nextId_, std::move(listener));
    return nextId_++;
  }
  void RemoveListener(int id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
      if (it->first == id) {
        listeners_.erase(it);
        return;
      }
  }
  /// Removes the code listeners; calls bound in the scene stay, as they do for the game's widgets.
  void RemoveAllListeners() { listeners_.clear(); }

  void Invoke(Args... args) const {
    UiCallValue value;
    if constexpr (sizeof...(Args) == 1) value.number = static_cast<float>((args, ...));
    for (const UiCall& c : calls) c.Invoke(value);
    // A listener may add or remove listeners; the ones present when the event fired all run.
    auto copy = listeners_;
    for (auto& [id, l] : copy)
      if (l) l(args...);
  }

  std::vector<UiCall> calls;

 private:
  std::vector<std::pair<int, Listener>> listeners_;
  int nextId_ = 1;
};

template <class... Args>
struct FieldTraits<UiEvent<Args...>> {
  static void Read(UiEvent<Args...>& v, const Json& j, LoadContext& ctx, const std::string& at) {
    FieldTraits<std::vector<UiCall>>::Read(v.calls, j, ctx, at);
  }
  static Json Write(const UiEvent<Args...>& v) { return FieldTraits<std::vector<UiCall>>::Write(v.calls); }
};
