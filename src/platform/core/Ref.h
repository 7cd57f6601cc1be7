// Weak handles to engine objects. A handle is a slot index plus a generation: once the object is
// destroyed (or its scene unloaded) the slot's generation moves on and every old handle reads empty.
// Hold Refs, not raw pointers, across frames and across a co_await.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

struct Handle {
  uint32_t index = 0;  // 0 is the empty handle
  uint32_t generation = 0;
  bool operator==(const Handle&) const = default;
};

class EngineObject {
 public:
  EngineObject();
  virtual ~EngineObject();
  EngineObject(const EngineObject&) = delete;
  EngineObject& operator=(const EngineObject&) = delete;

  Handle handle() const { return handle_; }
  /// True once Destroy was called on it (it lives until the end of the frame).
  bool IsDestroyPending() const { return destroyPending_; }

 private:
  friend class Engine;
  friend class SceneObject;
  Handle handle_;
  bool destroyPending_ = false;
};

namespace ref_detail {
struct Slot {
  EngineObject* object = nullptr;
  uint32_t generation = 1;
};
/// Where the table's slots are now, kept up to date by the table itself, so resolving a handle
/// (every Ref::Get, many thousand times a frame) is a few loads, not a call.
struct SlotView {
  const Slot* slots = nullptr;
  std::size_t count = 0;
};
inline SlotView view;
}  // namespace ref_detail

/// The slot table behind every Ref. Process-wide; main thread only.
class ObjectTable {
 public:
  static Handle Register(EngineObject* object);
  static void Unregister(Handle handle);
  static EngineObject* Resolve(Handle handle) {
    const ref_detail::SlotView& v = ref_detail::view;
    if (handle.index == 0 || handle.index >= v.count) return nullptr;
    const ref_detail::Slot& slot = v.slots[handle.index];
    return slot.generation == handle.generation ? slot.object : nullptr;
  }
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : handle_(object ? static_cast<const EngineObject*>(object)->handle() : Handle{}) {}

  T* Get() const {
    EngineObject* o = ObjectTable::Resolve(handle_);
    return o ? static_cast<T*>(o) : nullptr;
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool IsEmpty() const { return Get() == nullptr; }
  void Reset() { handle_ = {}; }
  Handle handle() const { return handle_; }

  bool operator==(const Ref& other) const { return Get() == other.Get(); }
  bool operator==(const T* other) const { return Get() == other; }

  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}

 private:
  Handle handle_;
};
