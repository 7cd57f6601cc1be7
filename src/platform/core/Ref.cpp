#include "platform/core/Ref.h"

#include <vector>

namespace {
using ref_detail::Slot;

struct Table {
  Table() { Show(); }
  ~Table() { ref_detail::view = {}; }
  /// Points the view Resolve reads at the slots as they are now.
  void Show() { ref_detail::view = {slots.data(), slots.size()}; }
  std::vector<Slot> slots{Slot{}};  // slot 0 is never used: index 0 means empty
  std::vector<uint32_t> freeList;
  int live = 0;
};

// Process-wide on purpose: generations never repeat within the process, so a handle kept from an
// engine that is gone reads empty instead of naming an object of the next one.
Table& TheTable() {
  static Table table;
  return table;
}
}  // namespace

EngineObject::EngineObject() { handle_ = ObjectTable::Register(this); }
EngineObject::~EngineObject() { ObjectTable::Unregister(handle_); }

Handle ObjectTable::Register(EngineObject* object) {
  Table& t = TheTable();
  uint32_t index;
  if (!t.freeList.empty()) {
    index = t.freeList.back();
    t.freeList.pop_back();
  } else {
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back(Slot{});
    t.Show();
  }
  t.slots[index].object = object;
  ++t.live;
  return Handle{index, t.slots[index].generation};
}

void ObjectTable::Unregister(Handle handle) {
  Table& t = TheTable();
  if (handle.index == 0 || handle.index >= t.slots.size()) return;
  Slot& slot = t.slots[handle.index];
  if (slot.generation != handle.generation) return;
  slot.object = nullptr;
  ++slot.generation;
  t.freeList.push_back(handle.index);
  --t.live;
}

