/*
 * Writes the live scene as text, one line per object followed by an indented line per registered
 * component, then hashes that text, so changing the format changes the digest too.
 */
#include "platform/scene/Digest.h"

#include <cstdint>
#include <cstdio>

#include "platform/core/DrawnState.h"
#include "platform/core/Engine.h"
#include "platform/core/Hash.h"
#include "platform/scene/ComponentRegistry.h"

std::string SceneStateText() {
  std::string out;
  Engine& engine = Engine::Get();
  DrawnState::Settle();  // the scene as an eager writer of drawn parts would have left it
  char buf[256];
  for (auto& o : engine.objects()) {
    if (o->IsDestroyPending()) continue;
    Transform* t = o->transform();
    Vec3 p = t->position();
    Quat q = t->rotation();
    const SceneInfo* scene = engine.Scene(o->sceneId());
    // Five decimals hide smaller differences: 1.000001 and 1.000002 both print as 1.00000.
    std::snprintf(buf, sizeof buf, "%s|%d|%d|%s|%.5f,%.5f,%.5f|%.5f,%.5f,%.5f,%.5f\n", ObjectPath(o.get()).c_str(),
                  o->activeSelf() ? 1 : 0, o->layer(), scene ? scene->name.c_str() : "(kept)", p.x, p.y, p.z, q.x, q.y,
                  q.z, q.w);
    out += buf;
    for (auto& c : o->components()) {
      // Looks up the component's dynamic type, not the base class; a type that was never
      // registered adds nothing to the text.
      const ComponentRegistry::TypeInfo* info = ComponentRegistry::ByType(typeid(*c));
      if (!info) continue;
      out += "  " + info->name + " " + info->write(*c).dump() + "\n";
    }
  }
  return out;
}

std::string SceneDigest() { return Hash::Hex(Hash::Of(SceneStateText())); }
