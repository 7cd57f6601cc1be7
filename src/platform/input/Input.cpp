/*
 * Queues fed input and replays it by frame, so that readers see a change only from the frame after
 * it was fed. Feeding appends a stamped change to the engine's pending list, and key, button and
 * pointer queries first bring the state up to date from that list. Held state, edge frames and the
 * queue live in one per-engine service. Cursor settings share that service but bypass the queue
 * and change at once.
 */
#include "platform/input/Input.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace {

struct Edge {
  bool held = false;
  // -1 keeps an untouched key from matching frame 0 and reporting an edge.
  int64_t downFrame = -1;
  int64_t upFrame = -1;
};

struct Change {
  enum class Kind { KeyDown, KeyUp, ButtonDown, ButtonUp, Move } kind = Kind::Move;
  int code = 0;
  Vec2 point{0, 0};
  int64_t frame = 0;  // the frame from which it is seen
};

// The running engine's input: what was fed to an earlier engine never reaches the next one.
struct State {
  std::array<Edge, static_cast<size_t>(KeyCode::Count)> keys{};
  std::array<Edge, static_cast<size_t>(PointerButton::Count)> buttons{};
  Vec2 pointer{0, 0};
  std::vector<Change> pending;
  CursorLockMode lockState = CursorLockMode::None;
  bool cursorVisible = true;
};

State& S() { return Engine::Get().Service<State>(); }

int64_t CurrentFrame() { return Time::frameCount(); }

// Records the frame the change belongs to, not the frame in which somebody asked. A press stamped
// 11 but first applied in frame 13 leaves the key held, yet GetKeyDown is false in 13.
void Apply(Edge& e, bool down, int64_t frame) {
  if (down == e.held) return;  // a repeat of the held state is no new edge
  e.held = down;
  (down ? e.downFrame : e.upFrame) = frame;
}

/// Brings the state up to the current frame: every change due by now takes effect, stamped with
/// the frame it belongs to.
State& Sync() {
  State& s = S();
  const int64_t now = CurrentFrame();
  size_t applied = 0;
  for (const Change& c : s.pending) {
    // Stopping at the first future change is enough only while the queue stays sorted by frame.
    if (c.frame > now) break;  // kept in feed order, and frames only grow along it
    switch (c.kind) {
      case Change::Kind::KeyDown: Apply(s.keys[c.code], true, c.frame); break;
      case Change::Kind::KeyUp: Apply(s.keys[c.code], false, c.frame); break;
      case Change::Kind::ButtonDown: Apply(s.buttons[c.code], true, c.frame); break;
      case Change::Kind::ButtonUp: Apply(s.buttons[c.code], false, c.frame); break;
      case Change::Kind::Move: s.pointer = c.point; break;
    }
    ++applied;
  }
  // Erased after the loop, since erasing inside it would invalidate the iteration.
  s.pending.erase(s.pending.begin(), s.pending.begin() + static_cast<std::ptrdiff_t>(applied));
  return s;
}

// Due changes are applied before the new one is queued, so the queue does not pile up when input
// is fed but not read. A change fed in frame 10 is stamped 11.
void Feed(Change::Kind kind, int code, Vec2 point = {0, 0}) {
  State& s = Sync();
  s.pending.push_back(Change{kind, code, point, CurrentFrame() + 1});
}

// Both checks guard the array indexing in Sync and the edge lookups; None and Count are not real
// keys.
bool ValidKey(KeyCode key) { return key > KeyCode::None && key < KeyCode::Count; }
bool ValidButton(PointerButton b) { return b >= PointerButton::Left && b < PointerButton::Count; }

const Edge* KeyEdge(KeyCode key) { return ValidKey(key) ? &Sync().keys[static_cast<size_t>(key)] : nullptr; }
const Edge* ButtonEdge(PointerButton b) { return ValidButton(b) ? &Sync().buttons[static_cast<size_t>(b)] : nullptr; }

// Indexed by the KeyCode value, so the order must match the enum. The assertion below catches a
// wrong number of names, but not two swapped ones.
constexpr const char* kKeyNames[] = {
    "None", "Escape", "Return", "Space", "Tab", "Backspace", "LeftShift", "RightShift", "LeftControl",
    "RightControl", "LeftAlt", "RightAlt", "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S",
    "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
static_assert(std::size(kKeyNames) == static_cast<size_t>(KeyCode::Count), "a key without a name");

}  // namespace

bool Input::GetKey(KeyCode key) {
  const Edge* e = KeyEdge(key);
  return e && e->held;
}
bool Input::GetKeyDown(KeyCode key) {
  const Edge* e = KeyEdge(key);
  return e && e->downFrame == CurrentFrame();
}
bool Input::GetKeyUp(KeyCode key) {
  const Edge* e = KeyEdge(key);
  return e && e->upFrame == CurrentFrame();
}

Vec2 Input::pointerPosition() { return Sync().pointer; }
bool Input::GetPointerButton(PointerButton button) {
  const Edge* e = ButtonEdge(button);
  return e && e->held;
}
bool Input::GetPointerButtonDown(PointerButton button) {
  const Edge* e = ButtonEdge(button);
  return e && e->downFrame == CurrentFrame();
}

void Input::PressKey(KeyCode key) {
  if (ValidKey(key)) Feed(Change::Kind::KeyDown, static_cast<int>(key));
}
void Input::ReleaseKey(KeyCode key) {
  if (ValidKey(key)) Feed(Change::Kind::KeyUp, static_cast<int>(key));
}
// Both changes carry the same frame and are applied in this order. For a key that was up,
// GetKeyDown and GetKeyUp are then both true in that frame while GetKey is false.
void Input::TapKey(KeyCode key) {
  PressKey(key);
  ReleaseKey(key);
}
void Input::MovePointer(Vec2 screenPoint) { Feed(Change::Kind::Move, 0, screenPoint); }
void Input::PressPointer(PointerButton button) {
  if (ValidButton(button)) Feed(Change::Kind::ButtonDown, static_cast<int>(button));
}
void Input::ReleasePointer(PointerButton button) {
  if (ValidButton(button)) Feed(Change::Kind::ButtonUp, static_cast<int>(button));
}

std::optional<KeyCode> Input::KeyByName(std::string_view name) {
  // Starts at 1 so that the name "None" yields nothing rather than a key that cannot be fed.
  for (size_t i = 1; i < std::size(kKeyNames); ++i)
    if (name == kKeyNames[i]) return static_cast<KeyCode>(i);
  return std::nullopt;
}

const char* Input::KeyName(KeyCode key) {
  // A negative value turns into a huge index here, so the one upper check covers both ends.
  const auto i = static_cast<size_t>(key);
  return i < std::size(kKeyNames) ? kKeyNames[i] : "";
}

CursorLockMode Cursor::lockState() { return S().lockState; }
void Cursor::SetLockState(CursorLockMode mode) { S().lockState = mode; }
bool Cursor::visible() { return S().cursorVisible; }
void Cursor::SetVisible(bool visible) { S().cursorVisible = visible; }
