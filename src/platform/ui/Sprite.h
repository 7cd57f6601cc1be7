// Pictures that widgets show, by name: "flag_03" is assets/ui/flag_03.png; a name with a folder
// or an extension ("ads/banner_arena.png") is a path under assets/. The pixels are read by the
// renderer; here a sprite is its name, its file and the picture size from the file's header.
#pragma once

#include <memory>
#include <string>

#include "platform/scene/Fields.h"

struct Sprite {
  std::string name;
  std::string path;
  int width = 0;  // 0 x 0 when the file is missing or not a PNG
  int height = 0;
  bool found = false;

  /// The sprite of that name, looked up once per assets folder in each engine. A missing file
  /// gives a sprite that draws as a plain rectangle, and one log line.
  static std::shared_ptr<const Sprite> Get(const std::string& name);
  /// The file a name stands for (see the top of this file).
  static std::string PathOf(const std::string& name);
};

using SpriteRef = std::shared_ptr<const Sprite>;

/// A field naming a sprite, or null for none.
template <>
struct FieldTraits<SpriteRef> {
  static void Read(SpriteRef& v, const Json& j, LoadContext& ctx, const std::string& at);
  static Json Write(const SpriteRef& v) { return v ? Json(v->name) : Json(); }
};
