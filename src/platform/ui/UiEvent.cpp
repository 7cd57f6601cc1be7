/*
 * Connects calls written in scene files to component methods. Registration fills a table keyed by
 * component type and method name; loading a scene checks each call against it and resolves the
 * target object in a deferred step. When an event fires, the call looks up the component and
 * method again by name, so a target that has since gone is logged and skipped. Methods must
 * therefore be registered before a scene that binds them is read.
 */
#include "platform/ui/UiEvent.h"

#include <typeinfo>

#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"

namespace {
// Process-wide: a table of the program's bindable methods, filled once by each layer's registration.
std::map<std::pair<std::string, std::string>, UiMethods::Call>& Table() {
  // Built on the first call, so registration can run before anything else here has been used.
  static std::map<std::pair<std::string, std::string>, UiMethods::Call> table;
  return table;
}

// Finds the first component whose own registered type has this name; a base class name does not
// match a derived component. Components about to be destroyed count as absent.
Component* ComponentNamed(const SceneObject& o, const std::string& type) {
  for (auto& c : o.components()) {
    if (c->IsDestroyPending()) continue;
    const auto* info = ComponentRegistry::ByType(typeid(*c));
    if (info && info->name == type) return c.get();
  }
  return nullptr;
}
}  // namespace

// Registering the same pair again replaces the earlier call.
bool UiMethods::Add(const std::string& type, const std::string& method, Call call) {
  Table()[{type, method}] = std::move(call);
  return true;
}

// The pointer stays valid as more methods are added, since a map does not move its entries.
const UiMethods::Call* UiMethods::Find(const std::string& type, const std::string& method) {
  auto it = Table().find({type, method});
  return it == Table().end() ? nullptr : &it->second;
}

void UiCall::Invoke(const UiCallValue& eventValue) const {
  SceneObject* o = object.Get();
  if (!o) {
    Log::Warning("UI call " + component + "." + method + ": object \"" + objectPath + "\" is gone; the call is skipped.");
    return;
  }
  Component* c = ComponentNamed(*o, component);
  const UiMethods::Call* call = UiMethods::Find(component, method);
  if (!c || !call) {
    Log::Warning("UI call " + component + "." + method + ": \"" + objectPath + "\" no longer has that component; the call is skipped.");
    return;
  }
  UiCallValue value = argument;
  // An argument from the scene wins even when it is false, 0 or an empty text, because only its
  // presence is tested. Without one, a slider at 0.4 passes the number 0.4, and a button press
  // passes nothing.
  if (!value.number && !value.flag && !value.text) value = eventValue;
  (*call)(*c, value);
}

void FieldTraits<UiCall>::Read(UiCall& v, const Json& j, LoadContext& ctx, const std::string& at) {
  if (!j.is_object()) ctx.Fail(at, "expected a call: {\"object\": path, \"component\": type, \"method\": name}");
  // Unknown keys fail the load, so a misspelt "argument" is reported instead of being dropped.
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    if (k != "object" && k != "component" && k != "method" && k != "argument")
      ctx.Fail(at + "/" + k, "unknown field \"" + k + "\" of a bound call");
  }
  for (const char* key : {"object", "component", "method"}) {
    if (!j.contains(key) || !j[key].is_string()) ctx.Fail(at + "/" + key, std::string("a bound call needs \"") + key + "\" as a text");
  }
  v.objectPath = j["object"].get<std::string>();
  v.component = j["component"].get<std::string>();
  v.method = j["method"].get<std::string>();
  // Cleared first, so at most one of the three kinds is set after reading.
  v.argument = {};
  if (j.contains("argument")) {
    const Json& a = j["argument"];
    if (a.is_boolean()) v.argument.flag = a.get<bool>();
    else if (a.is_number()) v.argument.number = a.get<float>();
    else if (a.is_string()) v.argument.text = a.get<std::string>();
    else ctx.Fail(at + "/argument", "expected a number, true/false or a text");
  }
  if (!UiMethods::Find(v.component, v.method))
    ctx.Fail(at + "/method", "no method \"" + v.method + "\" of \"" + v.component +
                                 "\" can be bound (its layer registers them with SK_UI_METHOD when it registers)");
  // The deferred step keeps pointers to the call and the context, so both must stay where they are
  // until it runs. `at` is copied, as the caller's string may be gone by then.
  UiCall* target = &v;
  LoadContext* c = &ctx;
  // The target is looked up later because its path may name an object that has not been read yet.
  ctx.Defer([target, c, at] {
    SceneObject* o = c->Resolve(target->objectPath);
    if (!o) c->Fail(at + "/object", "reference to \"" + target->objectPath + "\", which names no object");
    if (!ComponentNamed(*o, target->component))
      c->Fail(at + "/component", "object \"" + target->objectPath + "\" has no " + target->component);
    target->object = Ref<SceneObject>(o);
  });
}

Json FieldTraits<UiCall>::Write(const UiCall& v) {
  Json j = {{"object", v.objectPath}, {"component", v.component}, {"method", v.method}};
  // With no argument the key is left out, so the call still receives the event's own value when
  // read back.
  if (v.argument.number) j["argument"] = *v.argument.number;
  else if (v.argument.flag) j["argument"] = *v.argument.flag;
  else if (v.argument.text) j["argument"] = *v.argument.text;
  return j;
}
