/*
 * Keeps the table of the player's controls and does the lookups and writes that go through it. A
 * source finds its row by script name, tape name or controller button, or walks the whole table,
 * and Hold then writes the InputControls member the row points to. The kind of a row says which
 * pointer is set, flag for Held and Press or axis for Move, so the kind must be checked before
 * either is followed.
 */
#include "kit/Controls.h"

#include <iterator>

#include "kit/TouchPad.h"

namespace {
using K = ControlKind;
using I = InputControls;
using Pad = GamepadButton;

// The fire and zoom buttons of the touch pad are the HUD's own (fire is held through its buttons,
// zoom toggles), so TouchPad drives those two itself.
constexpr Control kControls[] = {
    {.name = "fire", .tapeName = "fire", .kind = K::Held, .flag = &I::fire,
     .pointer = PointerButton::Left, .padTrigger = GamepadAxis::TriggerRight},
    {.name = "use", .tapeName = "use", .kind = K::Held, .flag = &I::use, .keys = {KeyCode::F}},
    {.name = "zoom", .tapeName = "zoom", .kind = K::Held, .flag = &I::zoom,
     .pointer = PointerButton::Right, .padTrigger = GamepadAxis::TriggerLeft},
    {.name = "sprint", .tapeName = "sprint", .kind = K::Held, .flag = &I::sprint,
     .keys = {KeyCode::LeftShift, KeyCode::RightShift}, .padButton = Pad::LeftStick},
    {.name = "leanLeft", .tapeName = "leanLeft", .kind = K::Held, .flag = &I::leanLeft, .keys = {KeyCode::Q},
     .padButton = Pad::LeftShoulder},
    {.name = "leanRight", .tapeName = "leanRight", .kind = K::Held, .flag = &I::leanRight, .keys = {KeyCode::E},
     .padButton = Pad::RightShoulder},
    {.name = "reload", .tapeName = "reload", .kind = K::Press, .flag = &I::reload, .keys = {KeyCode::R},
     .padButton = Pad::X, .touchButton = &TouchPad::reloadButton},
    {.name = "jump", .tapeName = "jump", .kind = K::Press, .flag = &I::jump, .keys = {KeyCode::Space},
     .padButton = Pad::A, .touchButton = &TouchPad::jumpButton},
    {.name = "crouch", .tapeName = "crouch", .kind = K::Press, .flag = &I::crouch,
     .keys = {KeyCode::C, KeyCode::LeftControl}, .padButton = Pad::B, .touchButton = &TouchPad::crouchButton},
    {.name = "prone", .tapeName = "prone", .kind = K::Press, .flag = &I::prone, .keys = {KeyCode::Z}},
    {.name = "nextWeapon", .tapeName = "next", .kind = K::Press, .flag = &I::nextWeapon, .keys = {KeyCode::Tab},
     .wheel = 1, .padButton = Pad::Y, .touchButton = &TouchPad::switchButton},
    {.name = "previousWeapon", .tapeName = "previous", .kind = K::Press, .flag = &I::previousWeapon, .wheel = -1},
    {.name = "medicalKit", .tapeName = "medkit", .kind = K::Press, .flag = &I::medicalKit, .keys = {KeyCode::H},
     .padButton = Pad::DPadUp},
    {.name = "pause", .tapeName = "pause", .kind = K::Press, .flag = &I::pause, .keys = {KeyCode::P},
     .padButton = Pad::Start},
    // The directions: the left stick and the touch pad's stick move along both axes at once, so
    // they write the axes themselves.
    {.name = "forward", .tapeName = "", .kind = K::Move, .axis = &I::moveY, .direction = 1,
     .keys = {KeyCode::W, KeyCode::UpArrow}},
    {.name = "back", .tapeName = "", .kind = K::Move, .axis = &I::moveY, .direction = -1,
     .keys = {KeyCode::S, KeyCode::DownArrow}},
    {.name = "right", .tapeName = "", .kind = K::Move, .axis = &I::moveX, .direction = 1,
     .keys = {KeyCode::D, KeyCode::RightArrow}},
    {.name = "left", .tapeName = "", .kind = K::Move, .axis = &I::moveX, .direction = -1,
     .keys = {KeyCode::A, KeyCode::LeftArrow}},
};
// GamepadInput shifts a 32-bit 1 by a row's index, so a row at index 32 would have no bit.
static_assert(std::size(kControls) <= 32, "sources keep one bit per control");
}  // namespace

namespace Controls {

std::span<const Control> All() { return kControls; }

// Subtracts addresses, so `control` must be a row of the table itself and not a copy. The first
// row, fire, gives 0 and zoom gives 2.
size_t IndexOf(const Control& control) { return static_cast<size_t>(&control - kControls); }

const Control* Named(std::string_view name) {
  for (const Control& c : kControls)
    if (name == c.name) return &c;
  return nullptr;
}

// The directions all have an empty tape name; without the kind check an empty name would return
// forward instead of null.
const Control* OnTape(std::string_view tapeName) {
  for (const Control& c : kControls)
    if (c.kind != ControlKind::Move && tapeName == c.tapeName) return &c;
  return nullptr;
}

const Control* OfPadButton(GamepadButton button) {
  // Count also marks rows without a controller button, so it would otherwise match fire, the first
  // of them.
  if (button >= GamepadButton::Count) return nullptr;
  for (const Control& c : kControls)
    if (c.padButton == button) return &c;
  return nullptr;
}

void Hold(InputControls& c, const Control& control, bool on) {
  switch (control.kind) {
    case ControlKind::Held: c.*control.flag = on; break;
    // Or-ing keeps a latched press when a source lets go before the frame has read it.
    case ControlKind::Press: c.*control.flag = c.*control.flag || on; break;
    // Assigned, not summed: forward then back leaves the axis at -1, and letting go of either sets
    // 0.
    case ControlKind::Move: c.*control.axis = on ? control.direction : 0.0f; break;
  }
}

// Leaves held switches and axes alone: GamepadInput writes those only when they change, so
// clearing them here would drop a button that is still down.
void ClearPresses(InputControls& c) {
  for (const Control& control : kControls)
    if (control.kind == ControlKind::Press) c.*control.flag = false;
}

}  // namespace Controls
