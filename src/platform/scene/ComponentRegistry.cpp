/*
 * Keeps the process's component types in two maps, name to description and C++ type to name, so a
 * lookup by type takes two steps. Entries are never removed, so pointers from the lookups stay
 * valid as later types are added.
 */
#include "platform/scene/ComponentRegistry.h"

#include <cstdio>

namespace {
struct Tables {
  std::map<std::string, ComponentRegistry::TypeInfo> byName;
  std::map<std::type_index, std::string> nameOf;
};
// Process-wide: the program's component types, filled once by each layer's registration.
Tables& TheTables() {
  static Tables t;
  return t;
}
}  // namespace

void ComponentRegistry::Add(TypeInfo info) {
  Tables& t = TheTables();
  // Repeating the same name and type is silent; a different type under a taken name gets the
  // message below, and the first keeps the name.
  if (auto it = t.byName.find(info.name); it != t.byName.end() && it->second.type == info.type) return;
  if (t.byName.count(info.name)) {
    std::fprintf(stderr, "Component type \"%s\" is registered twice; the second registration is ignored.\n", info.name.c_str());
    return;
  }
  t.nameOf[info.type] = info.name;
  std::string name = info.name;
  t.byName.emplace(name, std::move(info));
}

const ComponentRegistry::TypeInfo* ComponentRegistry::ByName(const std::string& name) {
  auto& m = TheTables().byName;
  auto it = m.find(name);
  return it == m.end() ? nullptr : &it->second;
}

const ComponentRegistry::TypeInfo* ComponentRegistry::ByType(std::type_index type) {
  Tables& t = TheTables();
  auto it = t.nameOf.find(type);
  return it == t.nameOf.end() ? nullptr : ByName(it->second);
}

const std::map<std::string, ComponentRegistry::TypeInfo>& ComponentRegistry::All() { return TheTables().byName; }
