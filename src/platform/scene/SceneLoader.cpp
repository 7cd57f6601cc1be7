/*
 * Turns scene and template JSON into live objects, and live objects back into JSON. Text passes
 * through a depth-checking parser into a document, and BuildObject walks that document
 * recursively: values, then components, then field overrides, then children. A template entry is
 * first built from its own cached file in its own LoadContext, and the entry's values are laid
 * over it. References wait as fixups in the context until the tree they point into exists;
 * template contexts run theirs here, but whoever calls BuildObject with its own context must call
 * RunFixups itself. Copying a live object serialises it and builds the result along the same path
 * as a template.
 */
#include "platform/scene/SceneLoader.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/core/Assets.h"
#include "platform/core/DrawnState.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneManager.h"

namespace {
// While serialising a subtree, references inside it are written relative to its root. Set and put
// back inside one Serialize call, so nothing of it is left between calls.
const SceneObject* g_writeRoot = nullptr;

// Template files as the running engine parsed them, by file: a new engine reads them again, and a
// changed asset root is a different file.
struct TemplateFiles {
  // Keyed by the full path from TemplatePath. Being a std::map matters: Template hands out
  // references into it, and they must survive the insertions made while nested templates load.
  std::map<std::string, Json> parsed;
};

std::map<std::string, Json>& TemplateCache() { return Engine::Get().Service<TemplateFiles>().parsed; }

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

// An object counts as inside itself, so a reference to the root being written stays relative.
bool Inside(const SceneObject* o, const SceneObject* root) {
  for (; o; o = o->ParentObject())
    if (o == root) return true;
  return false;
}

// Joins names upwards, leaving out the root: Icon under Button under Menu gives "Button/Icon" from
// Menu, "Menu/Button/Icon" with a null root, and Menu relative to itself gives an empty path. Only
// names go in, so siblings of the same name yield the same path.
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
  // A moved-from container is only promised to be valid, not empty, so it is cleared explicitly.
  fixups.clear();
  for (auto& f : list) f();
}

// Reads three forms of path: a leading "/" searches the whole engine, a context with a template
// root searches below that root, and otherwise the first segment must name one of the roots of
// this load. Gives null when nothing matches, which the caller has to handle.
SceneObject* LoadContext::Resolve(const std::string& path) const {
  if (!path.empty() && path[0] == '/') return Engine::Get().FindPath(path.substr(1), true);
  if (templateRoot) {
    // ObjectPath writes an empty path for the root of a serialised subtree; this is where that
    // path finds its way back to the root of the copy.
    if (path.empty() || path == ".") return templateRoot;
    Transform* t = templateRoot->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  }
  // "Menu/Button/Icon" splits into "Menu" and "Button/Icon"; a path without a slash leaves `rest`
  // empty and means the root itself.
  std::string first = path.substr(0, path.find('/'));
  std::string rest = path.size() > first.size() ? path.substr(first.size() + 1) : std::string();
  for (SceneObject* r : roots) {
    if (r->name != first) continue;
    if (rest.empty()) return r;
    // A miss does not end the search: with two roots of the same name, the later one may hold the
    // child.
    if (Transform* t = r->transform()->Find(rest)) return t->gameObject();
  }
  return nullptr;
}

// Writes the forms Resolve reads. Inside a Serialize call, an object outside the subtree gets a
// leading "/", so a copy still refers to that outside object, while references within the subtree
// move to the copy.
std::string ObjectPath(const SceneObject* object) {
  if (g_writeRoot) {
    if (Inside(object, g_writeRoot)) return RelativePath(object, g_writeRoot);
    return "/" + RelativePath(object, nullptr);
  }
  return RelativePath(object, nullptr);
}

// The caller checks that `j` is a number first, since get<double> throws the JSON library's own
// exception, without a scene location. The finite check holds even where boundNumbers is off; the
// range check includes its limit, so 1000000 itself passes.
double field_detail::ReadNumber(const Json& j, LoadContext& ctx, const std::string& at) {
  double d = j.get<double>();
  if (!std::isfinite(d)) ctx.Fail(at, "expected a finite number");
  if (ctx.boundNumbers && std::fabs(d) > kLargestNumber)
    ctx.Fail(at, "the number " + j.dump() + " is out of range (numbers in scene files stay within -1000000..1000000)");
  return d;
}

// `out` needs room for `n` floats, and the list must have exactly that length. When a later
// element is refused, the earlier ones have already been written.
void field_detail::ReadFloats(float* out, int n, const Json& j, LoadContext& ctx, const std::string& at) {
  if (!j.is_array() || static_cast<int>(j.size()) != n)
    ctx.Fail(at, "expected a list of " + std::to_string(n) + " numbers");
  for (int i = 0; i < n; ++i) {
    if (!j[i].is_number()) ctx.Fail(at + "/" + std::to_string(i), "expected a number");
    out[i] = static_cast<float>(ReadNumber(j[i], ctx, at + "/" + std::to_string(i)));
  }
}

// Shows the value only for numbers ("found 1.5") and otherwise just the kind ("found string"), so
// a long text or list does not flood the message.
std::string field_detail::NotWhole(const Json& j) {
  return "expected a whole number, found " + (j.is_number() ? j.dump() : std::string(j.type_name()));
}

// `low` is signed and `high` unsigned so that the limits of both signed and unsigned 64-bit fields
// can be passed.
std::string field_detail::DoesNotFit(const Json& j, long long low, unsigned long long high) {
  return "the whole number " + j.dump() + " does not fit this field (" + std::to_string(low) + ".." + std::to_string(high) + ")";
}

void FieldTraits<Quat>::Read(Quat& v, const Json& j, LoadContext& ctx, const std::string& at) {
  if (j.is_array() && j.size() == 3) {
    Vec3 e;
    field_detail::ReadFloats(&e[0], 3, j, ctx, at);
    v = Math::Euler(e);
  } else if (j.is_array() && j.size() == 4) {
    float q[4];
    field_detail::ReadFloats(q, 4, j, ctx, at);
    // The file order is x, y, z, w while the constructor takes w first. Normalising lets a file
    // give any length: [0, 0, 0, 2] becomes [0, 0, 0, 1].
    v = glm::normalize(Quat(q[3], q[0], q[1], q[2]));
  } else {
    ctx.Fail(at, "expected Euler angles [x, y, z] in degrees or a quaternion [x, y, z, w]");
  }
}

void FieldTraits<Color>::Read(Color& v, const Json& j, LoadContext& ctx, const std::string& at) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    // Length, "#" and digits are checked before any slicing, so the substr calls below stay within
    // the text and the value_or(0) fallback is not needed for digits that got this far.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#' ||
        s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
      ctx.Fail(at, "expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"" + s + "\"");
    // Pair `i` starts at character 1 + 2 * i: in "#ff8000" byte(0) reads "ff" and gives 1.0,
    // byte(1) reads "80" and gives 128 / 255, about 0.502, and byte(2) gives 0.
    auto byte = [&](int i) {
      return static_cast<float>(ParseWhole<int>(std::string_view(s).substr(1 + 2 * i, 2), 0, 255, {}, nullptr, 16).value_or(0)) / 255.0f;
    };
    v = Color{byte(0), byte(1), byte(2), s.size() == 9 ? byte(3) : 1.0f};
    return;
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    // Starting from ones makes a three-number colour opaque. Components are not limited to 0..1
    // here.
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
  // Asked before loading so that a missing template is reported at the field that names it, not at
  // the template's own path.
  if (!SceneLoader::TemplateExists(v.name))
    ctx.Fail(at, "template \"" + v.name + "\" does not exist (looked for " + SceneLoader::TemplatePath(v.name) + ")");
  // Read now, so a broken template file refuses the scene that names it rather than a spawn later.
  SceneLoader::Template(v.name);
}

// ---------------------------------------------------------------- files

namespace {
// Builds the document as nlohmann's own DOM parser does, and also knows where in it the parser
// is, so a number too large for a double or nesting deeper than any scene is refused with its
// JSON location (and the loader, which recurses over objects, never sees such a document).
class BoundedParser {
 public:
  using Dom = nlohmann::detail::json_sax_dom_parser<Json>;
  // Keeps references to `path` and `text`, and fills `root` as events arrive, so all three must
  // outlive the parser.
  BoundedParser(Json& root, const std::string& path, const std::string& text) : dom_(root), path_(path), text_(text) {}

  // Every value event goes through Value or Open before the DOM sees it, so the tracked position
  // already names that value if something is refused.
  bool null() { return Value() && dom_.null(); }
  bool boolean(bool v) { return Value() && dom_.boolean(v); }
  bool number_integer(Json::number_integer_t v) { return Value() && dom_.number_integer(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return Value() && dom_.number_unsigned(v); }
  bool number_float(Json::number_float_t v, const std::string& s) { return Value() && dom_.number_float(v, s); }
  bool string(std::string& v) { return Value() && dom_.string(v); }
  bool binary(Json::binary_t& v) { return Value() && dom_.binary(v); }
  bool start_object(std::size_t n) { return Open(false) && dom_.start_object(n); }
  bool key(std::string& k) {
    // The grammar allows a key only within an object, so start_object has already pushed a frame
    // here.
    frames_.back().key = k;
    return dom_.key(k);
  }
  bool end_object() {
    // The parent's frame comes back with its index unchanged; the next sibling moves it on.
    frames_.pop_back();
    return dom_.end_object();
  }
  bool start_array(std::size_t n) { return Open(true) && dom_.start_array(n); }
  bool end_array() {
    frames_.pop_back();
    return dom_.end_array();
  }
  template <class Exception>
  bool parse_error(std::size_t position, const std::string& token, const Exception& e) {
    // The parser's position counts the characters read so far, so the character at fault sits one
    // before it.
    std::string where = LineColumn(text_, position > 0 ? position - 1 : 0);
    // The overflowing value's event was never sent, so its index has not been counted yet and
    // Pointer must add one: for {"a": [1, 1e999]} it gives "/a/1".
    if (e.id == 406)  // number overflow: the value about to be read is the one at fault
      throw SceneError(path_, Pointer(true),
                       "the number " + token + " is too large for a double (" +
                           LineColumn(text_, position >= token.size() ? position - token.size() : 0) + ")");
    std::string what = e.what();
    // Keep the parser's own words after its "[json.exception.parse_error.101] parse error at ...: " prefix.
    auto pos = what.find(": ", what.find("] "));
    // When the prefix is not found, `pos` is npos and the whole message is kept.
    throw SceneError(path_, where, "malformed JSON: " + (pos == std::string::npos ? what : what.substr(pos + 2)));
  }

 private:
  struct Frame {
    bool array = false;
    long index = -1;  // in a list: the element being read
    std::string key;  // in an object: the key being read
  };
  bool Value() {
    // Starts from -1, so the first element becomes 0. In an object the key already names the value
    // and nothing needs counting.
    if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
    return true;
  }
  bool Open(bool array) {
    // An opened object or list is itself an element of the list around it, so it is counted there
    // before its own frame is pushed. That is also why Pointer(false) fits the refusal below.
    Value();
    // Tested before the push: kMaxDepth open levels are accepted, one more is refused.
    if (static_cast<int>(frames_.size()) >= SceneLoader::kMaxDepth)
      throw SceneError(path_, Pointer(false),
                       "objects and lists nest deeper than " + std::to_string(SceneLoader::kMaxDepth) +
                           " levels, far deeper than any scene");
    frames_.push_back(Frame{array, -1, {}});
    return true;
  }
  // `pending` adds one to the innermost list index, for a value whose event has not arrived. At
  // the top of the document the result is "/".
  std::string Pointer(bool pending) const {
    std::string out;
    for (size_t i = 0; i < frames_.size(); ++i) {
      const Frame& f = frames_[i];
      bool last = i + 1 == frames_.size();
      out += "/" + (f.array ? std::to_string(f.index + (pending && last ? 1 : 0)) : f.key);
    }
    return out.empty() ? "/" : out;
  }

  Dom dom_;
  const std::string& path_;
  const std::string& text_;
  std::vector<Frame> frames_;
};
}  // namespace

Json SceneLoader::Parse(const std::string& text, const std::string& path) {
  Json root;
  BoundedParser parser(root, path, text);
  // The result can be ignored because parse_error throws instead of returning false. Text after
  // the first complete value is refused too, as sax_parse is strict by default.
  Json::sax_parse(text, &parser);
  return root;
}

Json SceneLoader::ReadFile(const std::string& path) {
  std::error_code ec;
  // On some platforms a stream opens a folder without complaint and only reading fails, so folders
  // are refused first. With the error code a missing path does not throw here and ends in "cannot
  // open the file" below.
  if (std::filesystem::is_directory(path, ec)) throw SceneError(path, "/", "is a folder, not a file");
  // Binary mode leaves line endings untranslated, so the positions in error messages match the
  // bytes on disk.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SceneError(path, "/", "cannot open the file");
  std::stringstream buffer;
  buffer << in.rdbuf();
  return Parse(buffer.str(), path);
}

namespace {
// Shared by template files and object entries. A new key must be added here as well as where it is
// read, or files using it are refused.
const std::vector<std::string> kObjectKeys = {"name", "layer", "active", "position", "rotation", "scale", "tag",
                                              "components", "children", "template", "fields"};

// A template is one object entry, and not an instance of another template.
void CheckTemplateTop(const Json& j, const std::string& path) {
  if (!j.is_object())
    throw SceneError(path, "/", std::string("a template holds one object entry {\"name\": ..., \"components\": [...]}, found ") +
                                    j.type_name());
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    // "template" and "fields" are in kObjectKeys, so without these two tests they would pass the
    // general one below.
    if (key == "template") throw SceneError(path, "/template", "a template cannot itself be an instance of a template");
    if (key == "fields") throw SceneError(path, "/fields", "\"fields\" overrides need a \"template\"");
    if (std::find(kObjectKeys.begin(), kObjectKeys.end(), key) == kObjectKeys.end())
      throw SceneError(path, "/" + key, "unknown object key \"" + key + "\"");
  }
}
}  // namespace

std::string SceneLoader::TemplatePath(const std::string& name) { return Assets::Path("templates/" + name + ".json"); }

bool SceneLoader::TemplateExists(const std::string& name) {
  // Refuses ".." anywhere in the name, even in "a..b"; a single slash is let through, so names can
  // reach subfolders. Template applies the same rule.
  if (name.empty() || name.find("..") != std::string::npos) return false;
  const std::string path = TemplatePath(name);
  // A template already parsed counts as existing even if its file has since gone, which agrees
  // with Template serving it from the cache.
  if (TemplateCache().count(path)) return true;
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// The reference stays good while further templates are added, which BuildObject relies on as it
// walks one template and loads others. A file that is refused is not cached, so the next call
// reads it again.
const Json& SceneLoader::Template(const std::string& name) {
  if (name.empty() || name.find("..") != std::string::npos)
    throw SceneError(TemplatePath(name), "/", "not a template name: \"" + name + "\"");
  std::string path = TemplatePath(name);
  auto& cache = TemplateCache();
  auto it = cache.find(path);
  if (it != cache.end()) return it->second;
  Json j = ReadFile(path);
  CheckTemplateTop(j, path);
  return cache.emplace(path, std::move(j)).first->second;
}

// ---------------------------------------------------------------- building

namespace {

// Keys that are absent leave the object as it is; this is how an instance changes only what it
// names and keeps the template's other values. "active" is not handled here because the callers
// set it at different moments.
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
  // Components are added in list order and each is read at once, before later components or the
  // entry's children exist; a reference to those has to wait for the fixups.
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

// Reads the given fields over components that are already loaded. `ctx` belongs to the file
// holding the instance, not to the template, so references in overrides are resolved from the
// instance's side.
void OverrideFields(SceneObject* o, const Json& fields, LoadContext& ctx, const std::string& at) {
  if (!fields.is_object()) ctx.Fail(at, "expected an object of component type to field values");
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    const ComponentRegistry::TypeInfo* info = ComponentRegistry::ByName(it.key());
    if (!info) ctx.Fail(at + "/" + it.key(), "unknown component type \"" + it.key() + "\"");
    Component* target = nullptr;
    // Takes the first component whose type matches exactly; a derived type does not count, and a
    // second component of the same type cannot be reached.
    for (auto& c : o->components())
      if (std::type_index(typeid(*c)) == info->type) {
        target = c.get();
        break;
      }
    if (!target) ctx.Fail(at + "/" + it.key(), "the object has no " + it.key() + " to override");
    info->read(*target, it.value(), ctx, at + "/" + it.key());
  }
}

// Values multiply down the hierarchy: a scale of a million under another is a million million in
// the world, and physics corrupts its memory on sizes of that order. So every object a file builds
// also stays within the file bound in the world. `at` is the location of the root being checked.
void CheckWorldBounds(const Transform* t, const std::string& path, LoadContext& ctx, const std::string& at) {
  // Off for copies of live objects, whose values did not come from a file.
  if (!ctx.boundNumbers) return;
  auto number = [](float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return std::string(buf);
  };
  // Takes world values because local ones can each pass and still add up: with unscaled parents,
  // 900000 under 900000 lies at 1800000 and is refused.
  const Vec3 p = t->position(), s = t->lossyScale();
  for (int i = 0; i < 3; ++i) {
    // Written as "not within" rather than "greater than" so that NaN, for which every comparison
    // is false, is refused as well.
    if (!(std::fabs(p[i]) <= field_detail::kLargestNumber))
      ctx.Fail(at, "object \"" + path + "\" lies at " + number(p[i]) +
                       " in the world (positions add up through its parents; objects stay within -1000000..1000000)");
    if (!(std::fabs(s[i]) <= field_detail::kLargestNumber))
      ctx.Fail(at, "object \"" + path + "\" is scaled " + number(s[i]) +
                       " times in the world (scales multiply through its parents; they stay within 1000000)");
  }
  for (const Transform* c : t->children()) CheckWorldBounds(c, path + "/" + c->gameObject()->name, ctx, at);
}

// Fills a template's root `o` (made, named, not yet parented) from its entry `tj`, with the
// template's own context, whose references become relative to `o`; the root's active flag is set
// last, once every reference is resolved.
void BuildTemplateBody(SceneObject* o, const Json& tj, LoadContext& tctx, Transform* parent) {
  // Must come before any reference is resolved, since Resolve chooses its way of searching by this
  // field.
  tctx.templateRoot = o;
  bool active = true;
  if (tj.contains("active")) FieldTraits<bool>::Read(active, tj["active"], tctx, "/active");
  if (parent) o->transform()->SetParent(parent, false);
  ApplyObjectValues(o, tj, tctx, "");
  if (tj.contains("components")) AddComponents(o, tj["components"], tctx, "/components");
  if (tj.contains("children")) {
    const Json& kids = tj["children"];
    if (!kids.is_array()) tctx.Fail("/children", "expected a list of objects");
    for (size_t i = 0; i < kids.size(); ++i)
      SceneLoader::BuildObject(kids[i], tctx, o->sceneId(), o->transform(), "/children/" + std::to_string(i));
  }
  // Only now do all components and children of the template exist for references to find.
  tctx.RunFixups();
  o->SetActive(active);
}
}  // namespace

// Builds one entry with everything below it; a null `parent` makes it a root. References recorded
// in `ctx` are still open on return. Nothing built so far is undone here when an entry is refused.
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
    auto& chain = ctx.templateChain;
    // Without this a template that reaches itself would recurse for ever. If A holds B and B holds
    // A, the message reads "A > B > A".
    if (std::find(chain.begin(), chain.end(), name) != chain.end()) {
      std::string loop;
      for (const std::string& t : chain) loop += t + " > ";
      ctx.Fail(at + "/template", "template \"" + name + "\" contains itself (" + loop + name + ")");
    }
    const Json& tj = Template(name);
    // The template's own references are relative to its root: a context of its own.
    LoadContext tctx(TemplatePath(name));
    // Each context gets a copy of the chain, so it lists only the templates enclosing this one and
    // the same template may appear twice side by side.
    tctx.templateChain = chain;
    tctx.templateChain.push_back(name);
    o = engine.CreateObject("", sceneId);
    // The weakest of three names: the template's "name" replaces it, and the instance's "name"
    // replaces that in turn.
    o->name = name;
    BuildTemplateBody(o, tj, tctx, parent);
  } else {
    o = engine.CreateObject("Object", sceneId);
    if (parent) o->transform()->SetParent(parent, false);
    if (j.contains("fields")) ctx.Fail(at + "/fields", "\"fields\" overrides need a \"template\"");
  }
  // For an instance this comes after the whole template body, so the entry's values win.
  ApplyObjectValues(o, j, ctx, at);
  if (j.contains("active")) {
    bool active = true;
    FieldTraits<bool>::Read(active, j["active"], ctx, at + "/active");
    o->SetActive(active);
  }
  if (j.contains("components")) AddComponents(o, j["components"], ctx, at + "/components");
  // Follows the entry's own components, so on an instance an override may also reach a component
  // added there, unless the template already has one of that type.
  if (j.contains("fields")) OverrideFields(o, j["fields"], ctx, at + "/fields");
  if (j.contains("children")) {
    const Json& kids = j["children"];
    if (!kids.is_array()) ctx.Fail(at + "/children", "expected a list of objects");
    for (size_t i = 0; i < kids.size(); ++i) BuildObject(kids[i], ctx, sceneId, o->transform(), at + "/children/" + std::to_string(i));
  }
  // Only at the root: the check walks the entire subtree, and by now all transforms in it are set.
  // Nested calls leave it to the outermost one.
  if (!parent) CheckWorldBounds(o->transform(), o->name, ctx, at);
  return o;
}

Json SceneLoader::Serialize(const SceneObject* object) {
  // Restores the write root on every way out, including an exception. `previous` is taken when
  // `scope` is constructed, before the assignment below.
  struct WriteRootScope {
    const SceneObject* previous = g_writeRoot;
    ~WriteRootScope() { g_writeRoot = previous; }
  } scope;
  // Only the outermost call sets the root; the recursive calls for children find it set and keep
  // writing paths relative to the same object.
  if (!g_writeRoot) {
    g_writeRoot = object;
    DrawnState::Settle();  // a copy takes the drawn parts as they look now
  }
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
    // A component whose type is not registered is left out without a message, so a copy lacks it.
    if (!info) continue;
    Json cj = info->write(*c);
    cj["type"] = info->name;
    comps.push_back(std::move(cj));
  }
  j["components"] = std::move(comps);
  Json kids = Json::array();
  // Children already marked for destruction are not carried into the copy.
  for (Transform* child : t->children())
    if (!child->gameObject()->IsDestroyPending()) kids.push_back(Serialize(child->gameObject()));
  if (!kids.empty()) j["children"] = std::move(kids);
  return j;
}

// ---------------------------------------------------------------- instantiation

namespace {
// Builds `entry` as a new root, woken (Awake, OnEnable) once it is whole. Throws SceneError and
// leaves nothing behind when the entry is refused.
SceneObject* BuildWoken(const Json& entry, LoadContext& ctx, Vec3 position, Quat rotation, Transform* parent) {
  Engine& engine = Engine::Get();
  engine.BeginConstruction();
  SceneObject* root = nullptr;
  try {
    root = engine.CreateObject("", -1);
    BuildTemplateBody(root, entry, ctx, parent);
    // Comes before the caller's pose is applied, so it judges the sizes and offsets the entry
    // itself brings under this parent.
    CheckWorldBounds(root->transform(), root->name.empty() ? "." : root->name, ctx, "/");
    // World values, set last so that they replace whatever position and rotation the entry gave
    // the root.
    root->transform()->SetPosition(position);
    root->transform()->SetRotation(rotation);
  } catch (...) {
    // The half-built root goes while construction is still open, so none of it remains when
    // construction ends. Both paths must end it exactly once.
    if (root) engine.DestroyImmediate(root);
    engine.EndConstruction();
    throw;
  }
  engine.EndConstruction();
  return root;
}

// A refused template ends a run as a refused scene does (the app listens on the scene manager).
void Refused(const std::string& what, const SceneError& e) {
  Log::Error(what + e.what());
  // Without a scene manager in the engine the refusal is only logged.
  if (SceneManager* scenes = Engine::Get().FindSystem<SceneManager>()) scenes->ReportRefusal(e);
}
}  // namespace

SceneObject* SceneLoader::BuildTemplate(const std::string& name, Vec3 position, Quat rotation, Transform* parent) {
  const Json& entry = Template(name);
  LoadContext ctx(TemplatePath(name));
  // Puts the template in its own chain, so an entry inside it that names it again is caught on the
  // first round.
  ctx.templateChain.push_back(name);
  SceneObject* o = BuildWoken(entry, ctx, position, rotation, parent);
  if (!entry.contains("name")) o->name = name;
  return o;
}

// Turns a refusal into a log entry, a report and a null result, which callers must check;
// BuildTemplate itself lets the SceneError through.
SceneObject* Instantiate(const std::string& templateName, Vec3 position, Quat rotation, Transform* parent) {
  try {
    return SceneLoader::BuildTemplate(templateName, position, rotation, parent);
  } catch (const SceneError& e) {
    Refused("Cannot create an object from template \"" + templateName + "\": ", e);
    return nullptr;
  }
}

SceneObject* Instantiate(const TemplateRef& templ, Vec3 position, Quat rotation, Transform* parent) {
  return Instantiate(templ.name, position, rotation, parent);
}

SceneObject* Instantiate(const SceneObject* original, Vec3 position, Quat rotation, Transform* parent) {
  if (!original) return nullptr;
  // Components and children are written out in full, so the copy reflects the live state and no
  // longer refers to any template.
  Json entry = SceneLoader::Serialize(original);
  LoadContext ctx("copy of " + original->name);
  // A running object may have moved or grown past the limits set for files and must still be
  // copyable.
  ctx.boundNumbers = false;
  try {
    return BuildWoken(entry, ctx, position, rotation, parent);
  } catch (const SceneError& e) {
    // Unlike a refused template, a failed copy is only logged; the scene manager is not told.
    Log::Error(std::string("Cannot create an object: ") + e.what());
    return nullptr;
  }
}

// Keeps the original's world position and rotation under the new parent. Scale is copied as a
// local value, so the world size follows the parent's scale.
SceneObject* Instantiate(const SceneObject* original, Transform* parent) {
  if (!original) return nullptr;
  return Instantiate(original, original->transform()->position(), original->transform()->rotation(), parent);
}
