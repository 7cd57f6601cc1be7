// Sound clips by name: assets/sounds/<name>.wav. The clip's length is read from the file header so
// that game code can wait for a voice line to finish, headless too.
#pragma once

#include <memory>
#include <string>

#include "platform/scene/Fields.h"

struct AudioClip {
  std::string name;
  float length = 0;  // seconds; 0 when the file is missing or unreadable
  std::string path;
  bool found = false;

  /// The clip of that name, looked up once per assets folder in each engine. A missing file gives
  /// a clip of length 0 and one log line.
  static std::shared_ptr<const AudioClip> Get(const std::string& name);
};

/// A field that names a clip. Empty when null.
struct AudioClipRef {
  std::shared_ptr<const AudioClip> clip;
  explicit operator bool() const { return clip != nullptr; }
  const AudioClip* operator->() const { return clip.get(); }
  float length() const { return clip ? clip->length : 0.0f; }
  const std::string& name() const;
};

template <>
struct FieldTraits<AudioClipRef> {
  static void Read(AudioClipRef& v, const Json& j, LoadContext& ctx, const std::string& at);
  static Json Write(const AudioClipRef& v) { return v.clip ? Json(v.clip->name) : Json(); }
};
