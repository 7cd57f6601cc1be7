#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/scene/ComponentRegistry.h"

namespace {
// The engine's meshes. Joining and leaving only mark the list unsorted; it is put back into the
// scene's order the next time a frame asks, since an object's place among the others and a
// component's place on its object never change while both live.
struct MeshRoll {
  std::vector<MeshRenderer*> members;
  bool sorted = true;
  std::vector<MeshRenderer*> live;  // the answer of the last call, kept for its capacity

  bool Sort() {
    const auto& objects = Engine::Get().objects();
    std::unordered_map<const SceneObject*, size_t> place;
    place.reserve(objects.size());
    for (size_t i = 0; i < objects.size(); ++i) place.emplace(objects[i].get(), i);
    std::vector<std::pair<std::pair<size_t, size_t>, MeshRenderer*>> keyed;
    keyed.reserve(members.size());
    for (MeshRenderer* m : members) {
      const SceneObject* o = m->gameObject();
      auto at = o ? place.find(o) : place.end();
      if (at == place.end()) return false;  // still being put on its object: sort next time
      const auto& list = o->components();
      size_t index = 0;
      while (index < list.size() && list[index].get() != m) ++index;
      keyed.push_back({{at->second, index}, m});
    }
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i) members[i] = keyed[i].second;
    return true;
  }
};
}  // namespace

MeshRenderer::MeshRenderer() {
  if (!Engine::Exists()) return;
  MeshRoll& roll = Engine::Get().Service<MeshRoll>();
  roll.members.push_back(this);
  roll.sorted = false;
}

MeshRenderer::~MeshRenderer() {
  if (!Engine::Exists()) return;
  MeshRoll* roll = Engine::Get().FindService<MeshRoll>();
  if (!roll) return;
  auto it = std::find(roll->members.begin(), roll->members.end(), this);
  if (it == roll->members.end()) return;
  // Out of order from here (a scene's unload takes its meshes one by one, so no shuffle down).
  *it = roll->members.back();
  roll->members.pop_back();
  roll->sorted = false;
}

const std::vector<MeshRenderer*>& MeshRenderer::InSceneOrder() {
  static const std::vector<MeshRenderer*> none;
  if (!Engine::Exists()) return none;
  MeshRoll* roll = Engine::Get().FindService<MeshRoll>();
  if (!roll) return none;
  if (!roll->sorted) roll->sorted = roll->Sort();
  if (!roll->sorted) {
    roll->live = Engine::Get().FindObjectsOfType<MeshRenderer>();
    return roll->live;
  }
  roll->live.clear();
  for (MeshRenderer* m : roll->members) {
    const SceneObject* o = m->gameObject();
    if (!o || o->IsDestroyPending() || m->IsDestroyPending() || !o->ActiveInHierarchy()) continue;
    roll->live.push_back(m);
  }
  return roll->live;
}

SK_COMPONENT(MeshRenderer, "MeshRenderer") {
  f.Field("primitive", &MeshRenderer::primitive);
  f.Field("color", &MeshRenderer::color);
  f.Field("size", &MeshRenderer::size);
  f.Field("offset", &MeshRenderer::offset);
  f.Field("rotation", &MeshRenderer::rotation);
  f.Field("unlit", &MeshRenderer::unlit);
}

Mat4 MeshRenderer::WorldMatrix() const {
  Mat4 local = glm::translate(Mat4(1), offset) * glm::mat4_cast(rotation) * glm::scale(Mat4(1), size);
  return transform()->LocalToWorld() * local;
}
