// How scene and template files fill a collider's settings: as the plain values they hold.
#pragma once

#include <string>

#include "platform/physics/Collider.h"
#include "platform/scene/Fields.h"

template <class T>
struct FieldTraits<ColliderSetting<T>> {
  static void Read(ColliderSetting<T>& v, const Json& j, LoadContext& ctx, const std::string& at) {
    T value = v;
    FieldTraits<T>::Read(value, j, ctx, at);
    v = value;
  }
  static Json Write(const ColliderSetting<T>& v) { return FieldTraits<T>::Write(v.value()); }
};
