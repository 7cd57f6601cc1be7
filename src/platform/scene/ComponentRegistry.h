// The table of component types that scene files may name, each with its field declaration.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <typeindex>

#include "platform/scene/Fields.h"
#include "platform/scene/Registration.h"

class ComponentRegistry {
 public:
  struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<Component*(SceneObject*)> add;
    std::function<void(Component&, const Json&, LoadContext&, const std::string&)> read;
    std::function<Json(const Component&)> write;
    std::vector<std::string> fieldNames;
  };

  template <class T>
  static bool Register(const char* name, void (*describe)(Fields<T>&)) {
    auto fields = std::make_shared<Fields<T>>();
    if (describe) describe(*fields);
    TypeInfo info;
    info.name = name;
    info.type = typeid(T);
    info.add = [](SceneObject* o) -> Component* { return o->AddComponent<T>(); };
    info.read = [fields](Component& c, const Json& j, LoadContext& ctx, const std::string& at) {
      fields->ReadObject(static_cast<T&>(c), j, ctx, at, {"type"});
    };
    info.write = [fields](const Component& c) { return fields->WriteObject(static_cast<const T&>(c)); };
    for (auto& e : fields->entries) info.fieldNames.push_back(e.name);
    Add(std::move(info));
    return true;
  }

  static const TypeInfo* ByName(const std::string& name);
  static const TypeInfo* ByType(std::type_index type);
  static const std::map<std::string, TypeInfo>& All();

 private:
  static void Add(TypeInfo info);
};

/// Next to a component's definition: the name scene files know it by and, in the body that follows,
/// its fields. Registered when its layer's registration function runs SK_REGISTER(Type).
#define SK_COMPONENT(Type, Name)                                                      \
  static void SkDescribe_##Type(Fields<Type>& f);                                    \
  SK_REGISTRATION(Type) { ComponentRegistry::Register<Type>(Name, &SkDescribe_##Type); } \
  static void SkDescribe_##Type([[maybe_unused]] Fields<Type>& f)
