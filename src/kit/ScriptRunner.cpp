/*
 * Turns a script's text into checked actions and plays them back against the running game. Load
 * reads the file and hands it to Parse, which refuses the whole script at its first bad line. Run
 * takes the parsed list and marks the starting time; from then on ReadInput applies the actions as
 * they come due, keeping its place in next_. Fail records an error, and that error is what stops
 * the playback.
 */
#include "kit/ScriptRunner.h"

#include <cctype>
#include <limits>
#include <sstream>

#include "kit/Controls.h"
#include "kit/InputState.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/core/TextFile.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"

bool ScriptRunner::SetControl(const std::string& name, bool held) {
  const Control* control = Controls::Named(name);
  if (control) Controls::Hold(InputState::Current(), *control, held);
  return control != nullptr;
}

namespace {
// Quotes and '#' have a meaning only at the start of a token: a#b is one token, while a #b is the
// token a and a comment. An empty pair of quotes gives an empty token. False means a quote was
// left open.
bool Tokenize(const std::string& line, std::vector<std::string>& out) {
  size_t i = 0;
  while (i < line.size()) {
    if (std::isspace(static_cast<unsigned char>(line[i]))) {
      ++i;
      continue;
    }
    if (line[i] == '#') break;
    std::string tok;
    if (line[i] == '"') {
      size_t end = line.find('"', i + 1);
      if (end == std::string::npos) return false;
      tok = line.substr(i + 1, end - i - 1);
      i = end + 1;
    } else {
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) tok += line[i++];
    }
    out.push_back(tok);
  }
  return true;
}
}  // namespace

std::optional<std::vector<ScriptAction>> ScriptRunner::Parse(const std::string& text, const std::string& file, std::string& error) {
  std::vector<ScriptAction> actions;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  double last = 0;
  while (std::getline(in, line)) {
    ++number;
    std::vector<std::string> tokens;
    std::string where = file + ":" + std::to_string(number) + ": ";
    if (!Tokenize(line, tokens)) {
      error = where + "a quoted path is not closed";
      return std::nullopt;
    }
    if (tokens.empty()) continue;
    ScriptAction a;
    a.line = number;
    const double unbounded = std::numeric_limits<double>::infinity();
    std::string why;
    if (auto time = ParseNumber<double>(tokens[0], 0, unbounded, "the time in seconds", &why)) {
      a.time = *time;
    } else {
      error = where + why;
      return std::nullopt;
    }
    // Playback only looks at the next action, so one out of order would be held up by those before
    // it. Equal times are allowed and run in file order.
    if (a.time < last) {
      error = where + "actions must be in time order";
      return std::nullopt;
    }
    last = a.time;
    if (tokens.size() < 2) {
      error = where + "expected an action after the time";
      return std::nullopt;
    }
    a.verb = tokens[1];
    // The size check above guarantees at least two tokens, so the range is valid and may be empty,
    // as it is for quit.
    a.args.assign(tokens.begin() + 2, tokens.end());
    size_t want = 0;
    if (a.verb == "press" || a.verb == "hold" || a.verb == "release") want = 1;
    else if (a.verb == "slider" || a.verb == "look" || a.verb == "expect") want = 2;
    else if (a.verb == "quit") want = 0;
    else {
      error = where + "unknown action \"" + a.verb + "\" (press, slider, hold, release, look, expect, quit)";
      return std::nullopt;
    }
    // The count must match exactly, which also catches a path with a space and no quotes: press UI
    // Root/Play has two arguments where one is wanted.
    if (a.args.size() != want) {
      error = where + "\"" + a.verb + "\" takes " + std::to_string(want) + " argument(s)";
      return std::nullopt;
    }
    // The numbers are read once, here: a script that cannot be played is refused before it starts.
    auto number = [&](int slot, const std::string& text, const char* subject) {
      // On failure the error is already filled in, so the callers below only have to return
      // nullopt.
      auto v = ParseNumber<float>(text, subject, &why);
      if (v) a.numbers[slot] = *v;
      else error = where + why;
      return v.has_value();
    };
    if (a.verb == "slider" && !number(0, a.args[1], "the slider value")) return std::nullopt;
    if (a.verb == "look" && (!number(0, a.args[0], "the look's x move") || !number(1, a.args[1], "the look's y move")))
      return std::nullopt;
    // Only the word "scene" is checked here; the name is compared when the action runs.
    if (a.verb == "expect" && a.args[0] != "scene") {
      error = where + "expect knows only \"scene NAME\"";
      return std::nullopt;
    }
    actions.push_back(std::move(a));
  }
  return actions;
}

std::optional<std::vector<ScriptAction>> ScriptRunner::Load(const std::string& path, std::string& error) {
  std::string text, why;
  if (!ReadTextFile(path, kMaxScriptBytes, text, why)) {
    error = path + ": " + why + "; a script is a text file of timed lines";
    return std::nullopt;
  }
  return Parse(text, path, error);
}

void ScriptRunner::Run(std::vector<ScriptAction> actions, std::string file) {
  actions_ = std::move(actions);
  file_ = std::move(file);
  next_ = 0;
  start_ = Engine::Get().time().unscaledTime;
  // A leftover error would keep failed() true, and ReadInput would then play nothing.
  error_.clear();
}

void ScriptRunner::Fail(const ScriptAction& a, const std::string& reason) {
  // Setting error_ makes failed() true, which ends the loop in ReadInput, so no later action runs
  // even if it is already due.
  error_ = file_ + ":" + std::to_string(a.line) + ": " + reason;
  Log::Error("Script stopped: " + error_);
  Engine::Get().Quit();
}

void ScriptRunner::ReadInput() {
  // A long frame can make several actions due at once, and they all run in this call, in order.
  // The small margin keeps rounding in the subtraction from delaying an action by a frame.
  double now = Engine::Get().time().unscaledTime - start_;
  while (next_ < actions_.size() && !failed() && actions_[next_].time <= now + 1e-6) Apply(actions_[next_++]);
}

void ScriptRunner::Apply(const ScriptAction& a) {
  Engine& engine = Engine::Get();
  // A tap on a phone under a full-screen ad lands on the ad; so does a scripted one. Held controls
  // and look moves still reach the controls, which the game does not read until the ad is gone.
  if ((a.verb == "press" || a.verb == "slider") && Time::held()) {
    Log::Warning("Script: \"" + a.args[0] + "\" is under a full-screen ad; the " + a.verb + " does not reach the game.");
    return;
  }
  if (a.verb == "press") {
    SceneObject* o = engine.FindPath(a.args[0]);
    Button* b = o ? o->GetComponent<Button>() : nullptr;
    if (!b) return Fail(a, "\"" + a.args[0] + "\" names no active button" + (o ? " (the object has no Button)" : ""));
    // A button that exists but refuses the press only earns a warning and the script goes on; a
    // path without a button stops it.
    if (!b->Press()) Log::Warning("Script: the button \"" + a.args[0] + "\" cannot be pressed now.");
  } else if (a.verb == "slider") {
    SceneObject* o = engine.FindPath(a.args[0]);
    Slider* s = o ? o->GetComponent<Slider>() : nullptr;
    if (!s) return Fail(a, "\"" + a.args[0] + "\" names no active slider");
    s->SetValue(a.numbers[0]);
  } else if (a.verb == "hold" || a.verb == "release") {
    if (!SetControl(a.args[0], a.verb == "hold")) return Fail(a, "no input called \"" + a.args[0] + "\"");
  } else if (a.verb == "look") {
    InputControls& c = InputState::Current();
    // Moves are added, not set, so two looks due in the same frame, 12 and 3, turn the view by 15.
    c.lookX += a.numbers[0];
    c.lookY += a.numbers[1];
  } else if (a.verb == "expect") {
    std::string scene = SceneManager::Get().ActiveSceneName();
    if (scene != a.args[1]) return Fail(a, "expected scene \"" + a.args[1] + "\", but \"" + scene + "\" is running");
    Log::Info("Script: scene \"" + scene + "\" as expected.");
  } else if (a.verb == "quit") {
    engine.Quit();
  }
}
