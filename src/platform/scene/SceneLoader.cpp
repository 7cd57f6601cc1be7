#include "platform/scene/SceneLoader.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"

namespace {
// While serialising a subtree, references inside it are written relative to its root.
const SceneObject* g_writeRoot = nullptr;

std::map<std::string, Json>& TemplateCache() {
  static std::map<std::string, Json> cache;
  return cache;
}

std::string LineColumn(const std::string& text, size_t byte) {
  int line = 1, col = 1;
  for (size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

bool Inside(const SceneObject* o, const SceneObject* root) {
  for (; o; o = o->ParentObject())
    if (o == root) return true;
  return false;
}

std::string RelativePath(const SceneObject* o, const SceneObject* root) {
  std::string path;
  for (; o && o != root; o = o->ParentObject()) path = path.empty() ? o->name : o->name + "/" + path;
  return path;
}
}  // namespace

// ---------------------------------------------------------------- LoadContext and value readers

LoadContext::LoadContext(std::string f, SceneObject* root) : file(std::move(f)), templateRoot(root) {}

void LoadContext::RunFixups() {
  // Fixups may not add fixups; run them in the order they were recorded.
  auto list = std::move(fixups);
  fixups.clear();
  for (auto& f : list) f();
}

SceneObject* LoadContext::Resolve(const std::string& path) const {
  if (!path.empty() && path[0] == '/') return Engine::Get().FindPath(path.substr(1), true);
  if (templateRoot) {
    if (path.empty() || path == ".") return templateRoot;
    Transform* t = templateRoot->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  }
  std::string first = path.substr(0, path.find('/'));
  std::string rest = path.size() > first.size() ? path.substr(first.size() + 1) : std::string();
  for (SceneObject* r : roots) {
    if (r->name != first) continue;
    if (rest.empty()) return r;
    if (Transform* t = r->transform()->Find(rest)) return t->gameObject();
  }
  return nullptr;
}

std::string ObjectPath(const SceneObject* object) {
  if (g_writeRoot) {
    if (Inside(object, g_writeRoot)) return RelativePath(object, g_writeRoot);
    return "/" + RelativePath(object, nullptr);
  }
  return RelativePath(object, nullptr);
}

void field_detail::ReadFloats(float* out, int n, const Json& j, LoadContext& ctx, const std::string& at) {
  if (!j.is_array() || static_cast<int>(j.size()) != n)
    ctx.Fail(at, "expected a list of " + std::to_string(n) + " numbers");
  for (int i = 0; i < n; ++i) {
    if (!j[i].is_number()) ctx.Fail(at + "/" + std::to_string(i), "expected a number");
    out[i] = j[i].get<float>();
    if (!std::isfinite(out[i])) ctx.Fail(at + "/" + std::to_string(i), "expected a finite number");
  }
}

void FieldTraits<Quat>::Read(Quat& v, const Json& j, LoadContext& ctx, const std::string& at) {
  if (j.is_array() && j.size() == 3) {
    Vec3 e;
    field_detail::ReadFloats(&e[0], 3, j, ctx, at);
    v = Math::Euler(e);
  } else if (j.is_array() && j.size() == 4) {
    float q[4];
    field_detail::ReadFloats(q, 4, j, ctx, at);
    v = glm::normalize(Quat(q[3], q[0], q[1], q[2]));
  } else {
    ctx.Fail(at, "expected Euler angles [x, y, z] in degrees or a quaternion [x, y, z, w]");
  }
}

void FieldTraits<Color>::Read(Color& v, const Json& j, LoadContext& ctx, const std::string& at) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#' ||
        s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
      ctx.Fail(at, "expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"" + s + "\"");
    auto byte = [&](int i) { return static_cast<float>(std::stoi(s.substr(1 + 2 * i, 2), nullptr, 16)) / 255.0f; };
    v = Color{byte(0), byte(1), byte(2), s.size() == 9 ? byte(3) : 1.0f};
    return;
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    float c[4] = {1, 1, 1, 1};
    field_detail::ReadFloats(c, static_cast<int>(j.size()), j, ctx, at);
    v = Color{c[0], c[1], c[2], c[3]};
    return;
  }
  ctx.Fail(at, "expected a colour [r, g, b(, a)] or \"#rrggbb\"");
}

void FieldTraits<TemplateRef>::Read(TemplateRef& v, const Json& j, LoadContext& ctx, const std::string& at) {
  if (j.is_null()) {
    v.name.clear();
    return;
  }
  if (!j.is_string()) ctx.Fail(at, "expected a template name, or null");
  v.name = j.get<std::string>();
  if (!SceneLoader::TemplateExists(v.name))
    ctx.Fail(at, "template \"" + v.name + "\" does not exist (looked for " + SceneLoader::TemplatePath(v.name) + ")");
}

// ---------------------------------------------------------------- files

Json SceneLoader::ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SceneError(path, "/", "cannot open the file");
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();
  try {
    return Json::parse(text);
  } catch (const Json::parse_error& e) {
    std::string what = e.what();
    // Keep the parser's own words after its "[json.exception.parse_error.101] parse error at ...: " prefix.
    auto pos = what.find(": ", what.find("] "));
    throw SceneError(path, LineColumn(text, e.byte > 0 ? e.byte - 1 : 0),
                     "malformed JSON: " + (pos == std::string::npos ? what : what.substr(pos + 2)));
  }
}

std::string SceneLoader::TemplatePath(const std::string& name) { return Assets::Path("templates/" + name + ".json"); }

bool SceneLoader::TemplateExists(const std::string& name) {
  if (name.empty() || name.find("..") != std::string::npos) return false;
  if (TemplateCache().count(name)) return true;
  std::error_code ec;
  return std::filesystem::is_regular_file(TemplatePath(name), ec);
}

const Json& SceneLoader::Template(const std::string& name) {
  auto& cache = TemplateCache();
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  if (name.empty() || name.find("..") != std::string::npos)
    throw SceneError(TemplatePath(name), "/", "not a template name: \"" + name + "\"");
  Json j = ReadFile(TemplatePath(name));
  return cache.emplace(name, std::move(j)).first->second;
}

void SceneLoader::ClearTemplateCache() { TemplateCache().clear(); }

// ---------------------------------------------------------------- building

namespace {
const std::vector<std::string> kObjectKeys = {"name", "layer", "active", "position", "rotation", "scale", "tag",
                                              "components", "children", "template", "fields"};

void ApplyObjectValues(SceneObject* o, const Json& j, LoadContext& ctx, const std::string& at) {
  if (j.contains("name")) FieldTraits<std::string>::Read(o->name, j["name"], ctx, at + "/name");
  if (j.contains("tag")) FieldTraits<std::string>::Read(o->tag, j["tag"], ctx, at + "/tag");
  if (j.contains("layer")) {
    int layer = 0;
    FieldTraits<int>::Read(layer, j["layer"], ctx, at + "/layer");
    if (layer < 0 || layer > 31) ctx.Fail(at + "/layer", "layer " + std::to_string(layer) + " is outside 0..31");
    o->SetLayer(layer);
  }
  Transform* t = o->transform();
  if (j.contains("position")) {
    Vec3 p;
    FieldTraits<Vec3>::Read(p, j["position"], ctx, at + "/position");
    t->SetLocalPosition(p);
  }
  if (j.contains("rotation")) {
    Quat q;
    FieldTraits<Quat>::Read(q, j["rotation"], ctx, at + "/rotation");
    t->SetLocalRotation(q);
  }
  if (j.contains("scale")) {
    Vec3 s;
    FieldTraits<Vec3>::Read(s, j["scale"], ctx, at + "/scale");
    t->SetLocalScale(s);
  }
}

void AddComponents(SceneObject* o, const Json& list, LoadContext& ctx, const std::string& at) {
  if (!list.is_array()) ctx.Fail(at, "expected a list of components");
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& c = list[i];
    std::string cat = at + "/" + std::to_string(i);
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
      ctx.Fail(cat, "a component needs a \"type\" text");
    std::string type = c["type"].get<std::string>();
    const ComponentRegistry::TypeInfo* info = ComponentRegistry::ByName(type);
    if (!info) ctx.Fail(cat + "/type", "unknown component type \"" + type + "\"");
    Component* comp = info->add(o);
    info->read(*comp, c, ctx, cat);
  }
}

void OverrideFields(SceneObject* o, const Json& fields, LoadContext& ctx, const std::string& at) {
  if (!fields.is_object()) ctx.Fail(at, "expected an object of component type to field values");
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    const ComponentRegistry::TypeInfo* info = ComponentRegistry::ByName(it.key());
    if (!info) ctx.Fail(at + "/" + it.key(), "unknown component type \"" + it.key() + "\"");
    Component* target = nullptr;
    for (auto& c : o->components())
      if (std::type_index(typeid(*c)) == info->type) {
        target = c.get();
        break;
      }
    if (!target) ctx.Fail(at + "/" + it.key(), "the object has no " + it.key() + " to override");
    info->read(*target, it.value(), ctx, at + "/" + it.key());
  }
}
}  // namespace

SceneObject* SceneLoader::BuildObject(const Json& j, LoadContext& ctx, int sceneId, Transform* parent, const std::string& at) {
  if (!j.is_object()) ctx.Fail(at, "expected an object entry");
  for (auto it = j.begin(); it != j.end(); ++it)
    if (std::find(kObjectKeys.begin(), kObjectKeys.end(), it.key()) == kObjectKeys.end())
      ctx.Fail(at + "/" + it.key(), "unknown object key \"" + it.key() + "\"");

  Engine& engine = Engine::Get();
  SceneObject* o = nullptr;
  if (j.contains("template")) {
    if (!j["template"].is_string()) ctx.Fail(at + "/template", "expected a template name");
    std::string name = j["template"].get<std::string>();
    if (!TemplateExists(name)) ctx.Fail(at + "/template", "template \"" + name + "\" does not exist");
    const Json& tj = Template(name);
    // The template's own references are relative to its root: a context of its own.
    LoadContext tctx(TemplatePath(name));
    o = engine.CreateObject("", sceneId);
    tctx.templateRoot = o;
    bool active = true;
    if (tj.contains("active")) FieldTraits<bool>::Read(active, tj["active"], tctx, "/active");
    if (parent) o->transform()->SetParent(parent, false);
    o->name = name;
    ApplyObjectValues(o, tj, tctx, "");
    if (tj.contains("components")) AddComponents(o, tj["components"], tctx, "/components");
    if (tj.contains("children")) {
      const Json& kids = tj["children"];
      if (!kids.is_array()) tctx.Fail("/children", "expected a list of objects");
      for (size_t i = 0; i < kids.size(); ++i) BuildObject(kids[i], tctx, sceneId, o->transform(), "/children/" + std::to_string(i));
    }
    if (tj.contains("template")) tctx.Fail("/template", "a template cannot itself be an instance of a template");
    tctx.RunFixups();
    o->SetActive(active);
  } else {
    o = engine.CreateObject("Object", sceneId);
    if (parent) o->transform()->SetParent(parent, false);
    if (j.contains("fields")) ctx.Fail(at + "/fields", "\"fields\" overrides need a \"template\"");
  }
  ApplyObjectValues(o, j, ctx, at);
  if (j.contains("active")) {
    bool active = true;
    FieldTraits<bool>::Read(active, j["active"], ctx, at + "/active");
    o->SetActive(active);
  }
  if (j.contains("components")) AddComponents(o, j["components"], ctx, at + "/components");
  if (j.contains("fields")) OverrideFields(o, j["fields"], ctx, at + "/fields");
  if (j.contains("children")) {
    const Json& kids = j["children"];
    if (!kids.is_array()) ctx.Fail(at + "/children", "expected a list of objects");
    for (size_t i = 0; i < kids.size(); ++i) BuildObject(kids[i], ctx, sceneId, o->transform(), at + "/children/" + std::to_string(i));
  }
  return o;
}

Json SceneLoader::Serialize(const SceneObject* object) {
  const SceneObject* previous = g_writeRoot;
  if (!g_writeRoot) g_writeRoot = object;
  Json j;
  j["name"] = object->name;
  if (!object->tag.empty()) j["tag"] = object->tag;
  j["layer"] = object->layer();
  j["active"] = object->activeSelf();
  Transform* t = object->transform();
  j["position"] = FieldTraits<Vec3>::Write(t->localPosition());
  j["rotation"] = FieldTraits<Quat>::Write(t->localRotation());
  j["scale"] = FieldTraits<Vec3>::Write(t->localScale());
  Json comps = Json::array();
  for (auto& c : object->components()) {
    const ComponentRegistry::TypeInfo* info = ComponentRegistry::ByType(typeid(*c));
    if (!info) continue;
    Json cj = info->write(*c);
    cj["type"] = info->name;
    comps.push_back(std::move(cj));
  }
  j["components"] = std::move(comps);
  Json kids = Json::array();
  for (Transform* child : t->children())
    if (!child->gameObject()->IsDestroyPending()) kids.push_back(Serialize(child->gameObject()));
  if (!kids.empty()) j["children"] = std::move(kids);
  g_writeRoot = previous;
  return j;
}

// ---------------------------------------------------------------- instantiation

namespace {
SceneObject* BuildWoken(const Json& entry, const std::string& file, bool relativeToRoot, Vec3 position, Quat rotation,
                        Transform* parent) {
  Engine& engine = Engine::Get();
  engine.BeginConstruction();
  SceneObject* root = nullptr;
  try {
    LoadContext ctx(file);
    if (relativeToRoot) {
      // Build with a context whose references are relative to the new root.
      root = engine.CreateObject("", -1);
      ctx.templateRoot = root;
      if (parent) root->transform()->SetParent(parent, false);
      Json copy = entry;
      copy.erase("children");
      copy.erase("components");
      ApplyObjectValues(root, copy, ctx, "");
      bool active = entry.value("active", true);
      if (entry.contains("components")) AddComponents(root, entry["components"], ctx, "/components");
      if (entry.contains("children"))
        for (size_t i = 0; i < entry["children"].size(); ++i)
          SceneLoader::BuildObject(entry["children"][i], ctx, root->sceneId(), root->transform(), "/children/" + std::to_string(i));
      ctx.RunFixups();
      root->SetActive(active);
    } else {
      root = SceneLoader::BuildObject(entry, ctx, -1, parent, "");
      ctx.RunFixups();
    }
    root->transform()->SetPosition(position);
    root->transform()->SetRotation(rotation);
  } catch (const SceneError& e) {
    Log::Error(std::string("Cannot create an object: ") + e.what());
    if (root) engine.DestroyImmediate(root);
    root = nullptr;
  }
  engine.EndConstruction();
  return root;
}
}  // namespace

SceneObject* Instantiate(const std::string& templateName, Vec3 position, Quat rotation, Transform* parent) {
  Json entry;
  try {
    entry = SceneLoader::Template(templateName);
  } catch (const SceneError& e) {
    Log::Error(std::string("Cannot create an object from template \"") + templateName + "\": " + e.what());
    return nullptr;
  }
  SceneObject* o = BuildWoken(entry, SceneLoader::TemplatePath(templateName), true, position, rotation, parent);
  if (o && !entry.contains("name")) o->name = templateName;
  return o;
}

SceneObject* Instantiate(const TemplateRef& templ, Vec3 position, Quat rotation, Transform* parent) {
  return Instantiate(templ.name, position, rotation, parent);
}

SceneObject* Instantiate(const SceneObject* original, Vec3 position, Quat rotation, Transform* parent) {
  if (!original) return nullptr;
  Json entry = SceneLoader::Serialize(original);
  return BuildWoken(entry, "copy of " + original->name, true, position, rotation, parent);
}

SceneObject* Instantiate(const SceneObject* original, Transform* parent) {
  if (!original) return nullptr;
  return Instantiate(original, original->transform()->position(), original->transform()->rotation(), parent);
}
