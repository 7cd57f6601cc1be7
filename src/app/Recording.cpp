#include "app/Recording.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/InputFeed.h"
#include "platform/core/DataFolder.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "kit/Controls.h"
#include "platform/core/NumberText.h"
#include "kit/ScriptRunner.h"
#include "platform/core/TextFile.h"
#include "platform/core/Time.h"

using nlohmann::json;

namespace {

constexpr const char* kMagic = "skirmish-tape";
constexpr int kVersion = 1;

// Pixels on a side of the largest screen a tape may describe; positions may lie a screen beyond.
constexpr float kMaxScreen = 16384;
constexpr float kMaxPoint = 4 * kMaxScreen;
// Look and move values are per frame: a mouse flick is a few thousand at most.
constexpr float kMaxControl = 1e5f;

/// A frame number of the tape, refused beyond the longest session it may hold.
int64_t Frame(const json& j) {
  const int64_t f = j.get<int64_t>();
  if (f < 0 || f > Recording::kMaxFrames)
    throw std::runtime_error("frame " + j.dump() + " outside 0.." + std::to_string(Recording::kMaxFrames) +
                             " (12 hours)");
  return f;
}

float Bounded(const json& j, float limit, const char* what) {
  const float v = j.get<float>();
  if (!(v >= -limit && v <= limit)) throw std::runtime_error(std::string("a ") + what + " of " + j.dump());
  return v;
}

/// A scene of the build list, by name: no folder, no file.
bool SceneNameOnly(const std::string& scene) {
  return scene.find('/') == std::string::npos && scene.find('\\') == std::string::npos &&
         scene.find("..") == std::string::npos && (scene.size() < 5 || scene.substr(scene.size() - 5) != ".json");
}


const char* KindName(TapeEvent::Kind k) {
  switch (k) {
    case TapeEvent::Kind::KeyDown: return "key-down";
    case TapeEvent::Kind::KeyUp: return "key-up";
    case TapeEvent::Kind::PointerMove: return "pointer-move";
    case TapeEvent::Kind::PointerDown: return "pointer-down";
    case TapeEvent::Kind::PointerUp: return "pointer-up";
    case TapeEvent::Kind::UiDown: return "ui-down";
    case TapeEvent::Kind::UiMove: return "ui-move";
    case TapeEvent::Kind::UiUp: return "ui-up";
    case TapeEvent::Kind::ScreenSize: return "screen";
    case TapeEvent::Kind::Controls: return "controls";
  }
  return "?";
}

std::optional<TapeEvent::Kind> KindByName(const std::string& name) {
  for (int i = 0; i <= static_cast<int>(TapeEvent::Kind::Controls); ++i)
    if (name == KindName(static_cast<TapeEvent::Kind>(i))) return static_cast<TapeEvent::Kind>(i);
  return std::nullopt;
}

json ControlsJson(const InputControls& c) {
  json j = json::object();
  if (c.lookX != 0) j["lx"] = c.lookX;
  if (c.lookY != 0) j["ly"] = c.lookY;
  if (c.moveX != 0) j["mx"] = c.moveX;
  if (c.moveY != 0) j["my"] = c.moveY;
  if (c.weaponSlot != -1) j["slot"] = c.weaponSlot;
  json on = json::array();
  for (const Control& k : Controls::All())
    if (k.kind != ControlKind::Move && c.*k.flag) on.push_back(k.tapeName);
  if (!on.empty()) j["on"] = on;
  return j;
}

InputControls ControlsFrom(const json& j) {
  InputControls c;
  auto value = [&](const char* key) { return j.contains(key) ? Bounded(j.at(key), kMaxControl, "control value") : 0.0f; };
  c.lookX = value("lx");
  c.lookY = value("ly");
  c.moveX = value("mx");
  c.moveY = value("my");
  c.weaponSlot = j.value("slot", -1);
  if (c.weaponSlot < -1 || c.weaponSlot > 99) throw std::runtime_error("a weapon slot " + std::to_string(c.weaponSlot));
  if (j.contains("on"))
    for (const json& name : j.at("on")) {
      const Control* k = Controls::OnTape(name.get<std::string>());
      if (!k) throw std::runtime_error("unknown control \"" + name.get<std::string>() + "\"");
      c.*k->flag = true;
    }
  return c;
}

json EventJson(int64_t frame, const TapeEvent& e) {
  json j = {{"f", frame}, {"e", KindName(e.kind)}};
  switch (e.kind) {
    case TapeEvent::Kind::KeyDown:
    case TapeEvent::Kind::KeyUp:
      j["key"] = Input::KeyName(static_cast<KeyCode>(e.code));
      break;
    case TapeEvent::Kind::PointerDown:
    case TapeEvent::Kind::PointerUp:
      j["button"] = e.code;
      break;
    case TapeEvent::Kind::UiDown:
    case TapeEvent::Kind::UiMove:
    case TapeEvent::Kind::UiUp:
      j["pointer"] = e.code;
      [[fallthrough]];
    case TapeEvent::Kind::PointerMove:
    case TapeEvent::Kind::ScreenSize:
      j["x"] = e.point.x;
      j["y"] = e.point.y;
      break;
    case TapeEvent::Kind::Controls:
      j["c"] = ControlsJson(e.controls);
      break;
  }
  return j;
}

TapeEvent EventFrom(const json& j) {
  TapeEvent e;
  std::string kind = j.at("e").get<std::string>();
  auto k = KindByName(kind);
  if (!k) throw std::runtime_error("unknown event \"" + kind + "\"");
  e.kind = *k;
  switch (e.kind) {
    case TapeEvent::Kind::KeyDown:
    case TapeEvent::Kind::KeyUp: {
      std::string name = j.at("key").get<std::string>();
      auto key = Input::KeyByName(name);
      if (!key) throw std::runtime_error("unknown key \"" + name + "\"");
      e.code = static_cast<int>(*key);
      break;
    }
    case TapeEvent::Kind::PointerDown:
    case TapeEvent::Kind::PointerUp:
      e.code = j.at("button").get<int>();
      if (e.code < 0 || e.code >= static_cast<int>(PointerButton::Count))
        throw std::runtime_error("no pointer button " + std::to_string(e.code));
      break;
    case TapeEvent::Kind::UiDown:
    case TapeEvent::Kind::UiMove:
    case TapeEvent::Kind::UiUp:
      e.code = j.at("pointer").get<int>();
      [[fallthrough]];
    case TapeEvent::Kind::PointerMove:
    case TapeEvent::Kind::ScreenSize:
      e.point = {Bounded(j.at("x"), kMaxPoint, "position"), Bounded(j.at("y"), kMaxPoint, "position")};
      break;
    case TapeEvent::Kind::Controls:
      e.controls = ControlsFrom(j.at("c"));
      break;
  }
  return e;
}

struct Writer {
  std::FILE* file = nullptr;
  std::string path;
  InputControls afterLastStep{};
  bool failed = false;

  void Line(const json& j) {
    if (!file || failed) return;
    std::string text = j.dump() + "\n";
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) {
      failed = true;
      Log::Error("The recording " + path + " could not be written (" + std::strerror(errno) + "); it stops here.");
    }
  }
};

std::unique_ptr<Writer>& Current() {
  static std::unique_ptr<Writer> writer;
  return writer;
}

int64_t FrameNow() { return Engine::Exists() ? Time::frameCount() : 0; }

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

}  // namespace

namespace Recording {

const std::vector<std::string>& SettingsFiles() {
  static const std::vector<std::string> names{"config.json", "adnetwork.json"};
  return names;
}

TapeStart Snapshot(uint64_t seed, const std::string& scene, const std::map<std::string, std::string>& options) {
  TapeStart s;
  s.seed = seed;
  s.scene = scene;
  s.options = options;
  // The script goes on the tape as its text: a replay must not read a file the tape names.
  if (auto it = s.options.find("script"); it != s.options.end()) {
    std::string why;
    if (!ReadTextFile(it->second, ScriptRunner::kMaxScriptBytes, s.script, why))
      Log::Error("The script " + it->second + " " + why + "; the recording carries no script.");
    s.options.erase(it);
  }
  s.prefs = Prefs::Current().List();
  for (const std::string& name : SettingsFiles()) {
    std::string text;
    if (ReadFile(DataFolder::File(name), text)) s.files[name] = text;
  }
  return s;
}

bool Begin(const std::string& file, const TapeStart& start, std::string& error) {
  auto w = std::make_unique<Writer>();
  w->path = file;
  w->file = std::fopen(file.c_str(), "wb");
  if (!w->file) {
    error = "cannot write the recording " + file + ": " + std::strerror(errno);
    return false;
  }
  json prefs = json::array();
  for (const PrefEntry& p : start.prefs) prefs.push_back({p.key, PrefTypeName(p.type), p.value});
  json header = {{"tape", kMagic},
                 {"version", kVersion},
                 {"seed", start.seed},
                 {"scene", start.scene},
                 {"options", start.options},
                 {"screen", {start.screen.x, start.screen.y}},
                 {"prefs", prefs},
                 {"files", start.files}};
  if (!start.script.empty()) header["script"] = start.script;
  w->Line(header);
  std::fflush(w->file);
  // Without an engine nothing is held yet: the controls belong to the engine that will run.
  if (Engine::Exists()) w->afterLastStep = InputState::Current();
  Current() = std::move(w);
  return true;
}

bool Active() { return Current() != nullptr; }

void Note(const TapeEvent& event) {
  if (Writer* w = Current().get()) w->Line(EventJson(FrameNow(), event));
}

void BeforeStep() {
  Writer* w = Current().get();
  if (!w) return;
  const InputControls& now = InputState::Current();
  if (now != w->afterLastStep) {
    TapeEvent e;
    e.kind = TapeEvent::Kind::Controls;
    e.controls = now;
    Note(e);
  }
}

void AfterStep() {
  Writer* w = Current().get();
  if (!w) return;
  w->afterLastStep = InputState::Current();
  if (w->file) std::fflush(w->file);
}

void End() {
  std::unique_ptr<Writer> w = std::move(Current());
  if (!w) return;
  w->Line(json{{"end", FrameNow()}});
  if (w->file && std::fclose(w->file) != 0 && !w->failed)
    Log::Error("The recording " + w->path + " could not be finished (" + std::strerror(errno) + ").");
}

std::optional<Tape> Load(const std::string& file, std::string& error) {
  std::string text, why;
  if (!ReadTextFile(file, kMaxTapeBytes, text, why)) {
    error = file + ": " + why + ", not a Skirmish recording";
    return std::nullopt;
  }
  std::istringstream in(text);
  return Read(in, file, error);
}

std::optional<Tape> Read(std::istream& in, const std::string& file, std::string& error) {
  Tape tape;
  std::string line;
  int number = 0;
  int64_t lastFrame = 0;
  try {
    while (std::getline(in, line)) {
      ++number;
      if (line.empty()) continue;
      json j = json::parse(line, nullptr, /*allow_exceptions=*/false);
      if (j.is_discarded()) {
        // Only the last line of a killed session may be cut off; anything else is damage.
        if (number > 1 && in.peek() == EOF) break;
        throw std::runtime_error("not a JSON line");
      }
      if (number == 1) {
        if (!j.is_object() || j.value("tape", "") != kMagic) throw std::runtime_error("not a Skirmish recording");
        if (j.value("version", 0) != kVersion)
          throw std::runtime_error("a recording of version " + std::to_string(j.value("version", 0)) +
                                   ", this game reads version " + std::to_string(kVersion));
        TapeStart& s = tape.start;
        s.seed = j.at("seed").get<uint64_t>();
        s.scene = j.at("scene").get<std::string>();
        if (!SceneNameOnly(s.scene))
          throw std::runtime_error("a scene \"" + s.scene + "\" that is a path; a tape names a scene of the build list");
        s.options = j.at("options").get<std::map<std::string, std::string>>();
        if (s.options.count("script")) throw std::runtime_error("a script named by its file; a tape carries the script's text");
        if (j.contains("script")) s.script = j.at("script").get<std::string>();
        s.screen = {j.at("screen").at(0).get<float>(), j.at("screen").at(1).get<float>()};
        if (!(s.screen.x >= 1 && s.screen.x <= kMaxScreen && s.screen.y >= 1 && s.screen.y <= kMaxScreen))
          throw std::runtime_error("a screen of " + j.at("screen").dump() + " pixels");
        for (const json& p : j.at("prefs")) {
          PrefEntry e;
          e.key = p.at(0).get<std::string>();
          std::string type = p.at(1).get<std::string>();
          e.type = type == "int" ? PrefType::Int : type == "float" ? PrefType::Float : PrefType::String;
          if (type != "int" && type != "float" && type != "string") throw std::runtime_error("a stored value of unknown type \"" + type + "\"");
          e.value = p.at(2).get<std::string>();
          // A stored number's text is checked here, so a damaged one is refused with its line.
          // Whole numbers beyond 32 bits and reals beyond a float are kept: the game reads them as 0.
          std::string why;
          const std::string subject = "the stored value \"" + e.key + "\"";
          if (e.type == PrefType::Int && !ParseWhole<int64_t>(e.value, subject, &why)) throw std::runtime_error(why);
          if (e.type == PrefType::Float && !ParseNumber<double>(e.value, subject, &why)) throw std::runtime_error(why);
          s.prefs.push_back(e);
        }
        s.files = j.at("files").get<std::map<std::string, std::string>>();
        for (const auto& [name, text] : s.files) {
          bool known = false;
          for (const std::string& allowed : SettingsFiles()) known = known || name == allowed;
          // The tape names files to write into the replay's data folder: only the known ones.
          if (!known) throw std::runtime_error("a data file \"" + name + "\" that recordings do not carry");
        }
        continue;
      }
      if (j.contains("end")) {
        tape.frames = Frame(j.at("end"));
        tape.complete = true;
        break;
      }
      Tape::Entry entry;
      entry.frame = Frame(j.at("f"));
      if (entry.frame < lastFrame) throw std::runtime_error("frame " + std::to_string(entry.frame) + " after frame " + std::to_string(lastFrame));
      lastFrame = entry.frame;
      entry.event = EventFrom(j);
      tape.entries.push_back(entry);
    }
  } catch (const std::exception& e) {
    error = file + ":" + std::to_string(number) + ": " + e.what();
    return std::nullopt;
  }
  if (number == 0) {
    error = file + ": empty, not a Skirmish recording";
    return std::nullopt;
  }
  if (!tape.complete) tape.frames = tape.entries.empty() ? 0 : tape.entries.back().frame + 1;
  if (tape.frames < lastFrame) {
    error = file + ": ends at frame " + std::to_string(tape.frames) + " before its last event at frame " + std::to_string(lastFrame);
    return std::nullopt;
  }
  return tape;
}

bool PrepareDataFolder(const TapeStart& start, const std::string& folder, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::unique_ptr<Prefs> store = Prefs::Open(folder + "/prefs.db");
  if (store->Unsaved()) {
    error = "cannot make a store in " + folder;
    return false;
  }
  for (const PrefEntry& p : start.prefs) {
    bool ok = true;
    if (p.type == PrefType::Int) {
      // A value beyond 32 bits reads as 0 in the game; leaving it out reads the same.
      if (auto v = ParseWhole<int>(p.value)) ok = store->SetInt(p.key, *v);
    } else if (p.type == PrefType::Float) {
      // So does a real beyond the float range (read as a float it would be infinite).
      if (auto v = ParseNumber<float>(p.value)) ok = store->SetFloat(p.key, *v);
    } else {
      ok = store->SetString(p.key, p.value);
    }
    if (!ok) {
      error = "cannot store \"" + p.key + "\" in " + folder;
      return false;
    }
  }
  for (const auto& [name, text] : start.files) {
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out << text;
    if (!out) {
      error = "cannot write " + folder + "/" + name;
      return false;
    }
  }
  return true;
}

void Player::BeforeStep() {
  const int64_t now = FrameNow();
  while (next_ < tape_.entries.size() && tape_.entries[next_].frame <= now) {
    const TapeEvent& e = tape_.entries[next_++].event;
    switch (e.kind) {
      case TapeEvent::Kind::KeyDown: InputFeed::KeyDown(static_cast<KeyCode>(e.code)); break;
      case TapeEvent::Kind::KeyUp: InputFeed::KeyUp(static_cast<KeyCode>(e.code)); break;
      case TapeEvent::Kind::PointerMove: InputFeed::PointerMove(e.point); break;
      case TapeEvent::Kind::PointerDown: InputFeed::PointerDown(static_cast<PointerButton>(e.code)); break;
      case TapeEvent::Kind::PointerUp: InputFeed::PointerUp(static_cast<PointerButton>(e.code)); break;
      case TapeEvent::Kind::UiDown: InputFeed::UiDown(e.point, e.code); break;
      case TapeEvent::Kind::UiMove: InputFeed::UiMove(e.point, e.code); break;
      case TapeEvent::Kind::UiUp: InputFeed::UiUp(e.point, e.code); break;
      case TapeEvent::Kind::ScreenSize: InputFeed::ScreenSize(e.point); break;
      case TapeEvent::Kind::Controls: InputState::Current() = e.controls; break;
    }
  }
}

}  // namespace Recording
