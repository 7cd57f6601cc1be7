// Field declarations: how scene and template files fill a component or a record. Each type declares
// its fields once, and the loader, the scene checker and the state digest all read that declaration.
//
//   SK_COMPONENT(NpcGun, "NpcGun") { f.Field("damage", &NpcGun::damage); f.Field("id", &NpcGun::id); }
//
// Records used inside fields (arrays of spawn slots, ...) declare
// `static void DescribeFields(Fields<Record>& f);` in their header.
// A value of the wrong type, an unknown field or a reference to nothing is refused with the file,
// the JSON location and the reason.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

using Json = nlohmann::json;

/// A refused scene or template file: where and why.
class SceneError : public std::runtime_error {
 public:
  SceneError(std::string file, std::string location, std::string reason)
      : std::runtime_error(file + ": " + location + ": " + reason),
        file(std::move(file)), location(std::move(location)), reason(std::move(reason)) {}
  std::string file, location, reason;
};

/// State of one file being loaded: where we are in it, and the references still to resolve once
/// every object of the file exists.
class LoadContext {
 public:
  LoadContext(std::string file, SceneObject* templateRoot = nullptr);

  std::string file;
  SceneObject* templateRoot = nullptr;     // set for templates: paths are relative to it
  std::vector<SceneObject*> roots;         // objects made at the top of a scene file
  std::vector<std::string> templateChain;  // templates being built around this file, outermost first
  /// Files are held to game-sized numbers; a copy of a live object is not (it may have wandered).
  bool boundNumbers = true;

  [[noreturn]] void Fail(const std::string& location, const std::string& reason) const {
    throw SceneError(file, location.empty() ? "/" : location, reason);
  }
  void Defer(std::function<void()> fixup) { fixups.push_back(std::move(fixup)); }
  void RunFixups();
  /// The object a reference path names: within a template relative to its root ("" is the root),
  /// within a scene a root name then child names; a leading "/" names an object anywhere in the
  /// loaded scenes.
  SceneObject* Resolve(const std::string& path) const;

 private:
  std::vector<std::function<void()>> fixups;
};

/// The path by which a reference to `object` is written: its names from the root, '/'-separated.
std::string ObjectPath(const SceneObject* object);

template <class T, class = void>
struct FieldTraits;  // specialised per value type below and by layers for their asset types

template <class T>
concept DescribedRecord = requires { T::DescribeFields; };

template <class Owner>
class Fields {
 public:
  struct Entry {
    std::string name;
    std::function<void(Owner&, const Json&, LoadContext&, const std::string&)> read;
    std::function<Json(const Owner&)> write;
  };

  template <class V, class C>
    requires std::is_base_of_v<C, Owner>
  Fields& Field(const char* name, V C::*member) {
    entries.push_back(Entry{
        name,
        [member](Owner& o, const Json& j, LoadContext& ctx, const std::string& at) {
          FieldTraits<V>::Read(static_cast<C&>(o).*member, j, ctx, at);
        },
        [member](const Owner& o) { return FieldTraits<V>::Write(static_cast<const C&>(o).*member); }});
    return *this;
  }

  const Entry* Find(const std::string& name) const {
    for (auto& e : entries)
      if (e.name == name) return &e;
    return nullptr;
  }

  /// Fills `owner` from a JSON object; keys listed in `skip` are left to the caller.
  void ReadObject(Owner& owner, const Json& j, LoadContext& ctx, const std::string& at,
                  const std::vector<std::string>& skip = {}) const {
    if (!j.is_object()) ctx.Fail(at, "expected an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (std::find(skip.begin(), skip.end(), it.key()) != skip.end()) continue;
      const Entry* e = Find(it.key());
      if (!e) ctx.Fail(at + "/" + it.key(), "unknown field \"" + it.key() + "\"");
      e->read(owner, it.value(), ctx, at + "/" + it.key());
    }
  }

  Json WriteObject(const Owner& owner) const {
    Json out = Json::object();
    for (auto& e : entries) out[e.name] = e.write(owner);
    return out;
  }

  std::vector<Entry> entries;
};

// ---------------------------------------------------------------- value types

namespace field_detail {
/// The largest magnitude a number in a scene file may have. Game values (positions, sizes, radii,
/// prices, times) stay far below it; anything larger is a broken file, and refusing it here keeps
/// it away from physics and navigation.
inline constexpr double kLargestNumber = 1e6;
/// A number as a double: finite, and within kLargestNumber for files.
double ReadNumber(const Json& j, LoadContext& ctx, const std::string& at);
void ReadFloats(float* out, int n, const Json& j, LoadContext& ctx, const std::string& at);
std::string NotWhole(const Json& j);
std::string DoesNotFit(const Json& j, long long low, unsigned long long high);
}  // namespace field_detail

template <>
struct FieldTraits<bool> {
  static void Read(bool& v, const Json& j, LoadContext& ctx, const std::string& at) {
    if (!j.is_boolean()) ctx.Fail(at, "expected true or false, found " + std::string(j.type_name()));
    v = j.get<bool>();
  }
  static Json Write(bool v) { return v; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void Read(T& v, const Json& j, LoadContext& ctx, const std::string& at) {
    if (!j.is_number_integer()) ctx.Fail(at, field_detail::NotWhole(j));
    // Never wrapped: 4294967301 in an int field is refused, not read as 5.
    bool fits = j.is_number_unsigned() ? std::in_range<T>(j.get<uint64_t>()) : std::in_range<T>(j.get<int64_t>());
    if (!fits) ctx.Fail(at, field_detail::DoesNotFit(j, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
    v = j.is_number_unsigned() ? static_cast<T>(j.get<uint64_t>()) : static_cast<T>(j.get<int64_t>());
  }
  static Json Write(T v) { return v; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
  static void Read(T& v, const Json& j, LoadContext& ctx, const std::string& at) {
    if (!j.is_number_integer()) ctx.Fail(at, "expected the number of an enumeration value, found " + std::string(j.type_name()));
    using U = std::underlying_type_t<T>;
    bool fits = j.is_number_unsigned() ? std::in_range<U>(j.get<uint64_t>()) : std::in_range<U>(j.get<int64_t>());
    if (!fits) ctx.Fail(at, field_detail::DoesNotFit(j, std::numeric_limits<U>::min(), std::numeric_limits<U>::max()));
    v = static_cast<T>(j.is_number_unsigned() ? static_cast<U>(j.get<uint64_t>()) : static_cast<U>(j.get<int64_t>()));
  }
  static Json Write(T v) { return static_cast<int>(v); }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Read(T& v, const Json& j, LoadContext& ctx, const std::string& at) {
    if (!j.is_number()) ctx.Fail(at, "expected a number, found " + std::string(j.type_name()));
    v = static_cast<T>(field_detail::ReadNumber(j, ctx, at));
  }
  static Json Write(T v) { return v; }
};

template <>
struct FieldTraits<std::string> {
  static void Read(std::string& v, const Json& j, LoadContext& ctx, const std::string& at) {
    if (!j.is_string()) ctx.Fail(at, "expected a text, found " + std::string(j.type_name()));
    v = j.get<std::string>();
  }
  static Json Write(const std::string& v) { return v; }
};


template <int N>
struct FieldTraits<glm::vec<N, float, glm::defaultp>> {
  using V = glm::vec<N, float, glm::defaultp>;
  static void Read(V& v, const Json& j, LoadContext& ctx, const std::string& at) {
    field_detail::ReadFloats(&v[0], N, j, ctx, at);
  }
  static Json Write(const V& v) {
    Json a = Json::array();
    for (int i = 0; i < N; ++i) a.push_back(v[i]);
    return a;
  }
};

template <>
struct FieldTraits<Quat> {
  /// Three numbers are Euler angles in degrees; four are x, y, z, w.
  static void Read(Quat& v, const Json& j, LoadContext& ctx, const std::string& at);
  static Json Write(const Quat& v) { return Json::array({v.x, v.y, v.z, v.w}); }
};

template <>
struct FieldTraits<Color> {
  /// [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
  static void Read(Color& v, const Json& j, LoadContext& ctx, const std::string& at);
  static Json Write(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
};

template <class T>
struct FieldTraits<std::vector<T>> {
  static void Read(std::vector<T>& v, const Json& j, LoadContext& ctx, const std::string& at) {
    if (!j.is_array()) ctx.Fail(at, "expected a list, found " + std::string(j.type_name()));
    v.clear();
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) FieldTraits<T>::Read(v[i], j[i], ctx, at + "/" + std::to_string(i));
  }
  static Json Write(const std::vector<T>& v) {
    Json a = Json::array();
    for (const T& x : v) a.push_back(FieldTraits<T>::Write(x));
    return a;
  }
};

template <class T>
struct FieldTraits<std::shared_ptr<T>, std::enable_if_t<DescribedRecord<T>>> {
  // Records shared by reference: a JSON object makes a fresh record, null leaves it empty.
  static void Read(std::shared_ptr<T>& v, const Json& j, LoadContext& ctx, const std::string& at) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    v = std::make_shared<T>();
    FieldTraits<T>::Read(*v, j, ctx, at);
  }
  static Json Write(const std::shared_ptr<T>& v) { return v ? FieldTraits<T>::Write(*v) : Json(); }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<DescribedRecord<T>>> {
  static const Fields<T>& Description() {
    static const Fields<T> fields = [] {
      Fields<T> f;
      T::DescribeFields(f);
      return f;
    }();
    return fields;
  }
  static void Read(T& v, const Json& j, LoadContext& ctx, const std::string& at) { Description().ReadObject(v, j, ctx, at); }
  static Json Write(const T& v) { return Description().WriteObject(v); }
};

/// A reference to an object of the same file (or of the loaded scenes) by path; the component of
/// type T on it. Written as the object's path, or null.
template <class T>
struct FieldTraits<Ref<T>> {
  static void Read(Ref<T>& v, const Json& j, LoadContext& ctx, const std::string& at) {
    if (j.is_null()) {
      v.Reset();
      return;
    }
    if (!j.is_string()) ctx.Fail(at, "expected the path of an object, or null, found " + std::string(j.type_name()));
    std::string path = j.get<std::string>();
    Ref<T>* target = &v;
    LoadContext* c = &ctx;
    ctx.Defer([target, path, c, at] {
      SceneObject* o = c->Resolve(path);
      if (!o) c->Fail(at, "reference to \"" + path + "\", which names no object");
      if constexpr (std::is_same_v<T, SceneObject>) {
        *target = Ref<T>(o);
      } else {
        T* comp = o->GetComponent<T>();
        if (!comp) c->Fail(at, "object \"" + path + "\" has no component of the referenced type");
        *target = Ref<T>(comp);
      }
    });
  }
  static Json Write(const Ref<T>& v) {
    T* p = v.Get();
    if (!p) return Json();
    if constexpr (std::is_same_v<T, SceneObject>)
      return ObjectPath(p);
    else
      return ObjectPath(static_cast<const Component*>(p)->gameObject());
  }
};

/// The name of an object template under assets/templates; checked to exist when the file loads.
struct TemplateRef {
  std::string name;
  bool IsEmpty() const { return name.empty(); }
  bool operator==(const TemplateRef&) const = default;
};

template <>
struct FieldTraits<TemplateRef> {
  static void Read(TemplateRef& v, const Json& j, LoadContext& ctx, const std::string& at);
  static Json Write(const TemplateRef& v) { return v.name.empty() ? Json() : Json(v.name); }
};
