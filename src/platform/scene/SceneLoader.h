// Builds scene objects from scene and template files (JSON under assets/), and copies objects.
// Never crashes on a bad file: every refusal is a SceneError naming the file, the JSON location
// and the reason.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Fields.h"

class SceneLoader {
 public:
  /// Objects and lists nest at most this deep in a file (the shipped scenes use 16).
  static constexpr int kMaxDepth = 64;

  /// Parses a JSON file; a missing or malformed file throws SceneError (with line and column), as
  /// does a number too large for a double or nesting deeper than kMaxDepth (with the JSON location).
  static Json ReadFile(const std::string& path);
  /// The same for text already read; `path` names it in errors.
  static Json Parse(const std::string& text, const std::string& path);

  /// Builds one object entry (and its children) under `parent` in scene `sceneId`.
  /// Objects are built inactive-safe: no Awake runs until the caller's construction batch closes.
  static SceneObject* BuildObject(const Json& entry, LoadContext& ctx, int sceneId, Transform* parent,
                                  const std::string& at);

  /// The template file of `name` (assets/templates/<name>.json), parsed once in each engine and
  /// kept while it runs. Throws SceneError when it cannot be read or its top level is not one
  /// object entry.
  static const Json& Template(const std::string& name);
  /// Instantiate() for a template that throws SceneError instead of logging (the scene checker).
  static SceneObject* BuildTemplate(const std::string& name, Vec3 position, Quat rotation, Transform* parent = nullptr);
  static std::string TemplatePath(const std::string& name);
  static bool TemplateExists(const std::string& name);

  /// The object entry that would rebuild `object` (fields through the component registry);
  /// references inside the subtree are written relative to it.
  static Json Serialize(const SceneObject* object);
};

/// Creates an object from a template at a position and rotation, woken (Awake, OnEnable) before
/// returning. A missing or bad template logs the reason, is reported to the scene manager as a
/// refused file, and returns nullptr.
SceneObject* Instantiate(const std::string& templateName, Vec3 position, Quat rotation, Transform* parent = nullptr);
SceneObject* Instantiate(const TemplateRef& templ, Vec3 position, Quat rotation, Transform* parent = nullptr);
/// Copies an existing object and its children (registered components and their fields).
SceneObject* Instantiate(const SceneObject* original, Vec3 position, Quat rotation, Transform* parent = nullptr);
SceneObject* Instantiate(const SceneObject* original, Transform* parent = nullptr);
