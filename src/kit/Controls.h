// The player's controls as one table: for each, its name in scripts and on tapes, how a source
// holds it, and what drives it from the keyboard and mouse, a game controller and the on-screen
// touch pad. The desktop keys, the controller, the touch pad, the script runner and the tape
// reader all walk this table; none keeps a list of its own. Looking (the mouse, the right stick,
// the touch look area, a script's "look") and the weapon-slot number keys carry values, not
// switches, and stay with their sources.
#pragma once

#include <span>
#include <string_view>

#include "kit/GamepadInput.h"
#include "kit/InputState.h"
#include "platform/core/Ref.h"
#include "platform/input/Input.h"

class TouchArea;
class TouchPad;

enum class ControlKind {
  Held,   ///< on while a source holds it
  Press,  ///< latched until the next frame takes it
  Move,   ///< one direction of a movement axis: while held the axis reads `direction`
};

struct Control {
  /// In scripts ("8.0 hold fire") and their messages.
  const char* name;
  /// In a tape's list of the switches that are on. Tapes already recorded use these names, so a
  /// name never changes. Empty for the directions: tapes keep movement as its axis values.
  const char* tapeName;
  ControlKind kind;
  bool InputControls::*flag = nullptr;   ///< Held and Press
  float InputControls::*axis = nullptr;  ///< Move
  float direction = 0;                   ///< Move
  /// Desktop keys, either of which drives it (KeyCode::None: no key).
  KeyCode keys[2] = {KeyCode::None, KeyCode::None};
  PointerButton pointer = PointerButton::Count;  ///< Count: no pointer button
  int wheel = 0;  ///< +1 a step of the mouse wheel up presses it, −1 a step down; 0 neither
  GamepadButton padButton = GamepadButton::Count;  ///< Count: no button
  /// A trigger that drives it, pulled past GamepadInput::kTriggerPull (Count: none).
  GamepadAxis padTrigger = GamepadAxis::Count;
  /// The touch pad's button whose tap presses it (Press controls only).
  Ref<TouchArea> TouchPad::*touchButton = nullptr;
};

namespace Controls {

/// Every control: the switches in the order tapes list them, then the four directions.
std::span<const Control> All();
/// Position in All(), below 32 (sources keep a bit per control).
size_t IndexOf(const Control& control);
/// The control a script names; null for none.
const Control* Named(std::string_view name);
/// The switch a tape names; null for none.
const Control* OnTape(std::string_view tapeName);
/// The control a controller button drives; null for none (the Back button is the back key).
const Control* OfPadButton(GamepadButton button);

/// A source holds (`on`) or lets go of `control` in `c`: a held switch follows `on`, a hold
/// presses a press (a release leaves it for the frame to take), a direction sets its axis to the
/// direction while held and to 0 when let go.
void Hold(InputControls& c, const Control& control, bool on);
/// A frame took the presses: every pressed switch is off again.
void ClearPresses(InputControls& c);

}  // namespace Controls
