/*
 * Shows one reusable popup whose parts are looked up once in Awake. Show resets the buttons, picks
 * a random side to slide in from, fills in the texts and actions, and enables the slide component,
 * whose OnEnable starts the movement. Dismiss disables that component and only sets a target scale
 * of 0; Update then shrinks and fades the popup over the following frames and resets the buttons
 * at the end. A Show during the shrink stops it and puts the popup back to full size.
 */
#include "game/ui/UIPopup.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/Canvas.h"

SK_COMPONENT(UIPopup, "UIPopup") {
  f.Field("visibility", &UIPopup::visibility);
  f.Field("timeToScale", &UIPopup::timeToScale);
}

namespace {
// Gives null for a null parent or an index past the last child, so Awake can chain lookups without
// testing each level.
Transform* Child(Transform* t, int index) { return t && index < t->childCount() ? t->GetChild(index) : nullptr; }

template <class T>
T* On(Transform* t) {
  return t ? t->gameObject()->GetComponent<T>() : nullptr;
}
}  // namespace

void UIPopup::Awake() {
  // The parts by position and name: frame = child 0; its first child's first child holds "Title";
  // the description is the frame's child 1 and the button row its child 2, with "Button1" and
  // "Button2", each labelled by its first child.
  canvasGroup = gameObject()->GetComponent<PanelGroup>();
  Transform* frame = Child(transform(), 0);
  Transform* header = Child(Child(frame, 0), 0);
  title = On<Text>(header ? header->Find("Title") : nullptr);
  description = On<Text>(Child(frame, 1));
  Transform* row = Child(frame, 2);
  buttons = row ? row->gameObject() : nullptr;
  Transform* b1 = row ? row->Find("Button1") : nullptr;
  Transform* b2 = row ? row->Find("Button2") : nullptr;
  button1 = On<Button>(b1);
  button2 = On<Button>(b2);
  button1Text = On<Text>(Child(b1, 0));
  button2Text = On<Text>(Child(b2, 0));
  uiCom = gameObject()->GetComponentInChildren<UIElementAnimationController>(true);
  audioSource = gameObject()->GetComponentInChildren<AudioSource>(true);

  if (!canvasGroup || !title || !description || !buttons || !button1 || !button2 || !button1Text || !button2Text)
    Log::Warning("UIPopup on \"" + gameObject()->name +
                 "\" is missing parts: it needs a PanelGroup, frame/<header>/<bar>/Title (Text), frame child 1 "
                 "(Text), and frame child 2 holding Button1 and Button2, each with a Text as first child.");

  // The slide starts when its animator is enabled; scene files cannot store a disabled behaviour,
  // so the popup holds it back until its first Show.
  if (UIElementAnimationController* slide = uiCom.Get()) slide->SetEnabled(false);
}

// A null pair blanks the label and adds no listener, which clears the text of an earlier popup.
void UIPopup::Bind(Button* button, Text* label, const PopupButton* pair) {
  if (label) label->text = pair ? pair->first : std::string();
  if (button && pair && pair->second) {
    // The action is copied because pair points into buttonParams_, which the next Show replaces,
    // possibly from within this very action.
    std::function<void()> action = pair->second;
    button->onClick.AddListener([action] { action(); });
  }
}

void UIPopup::Show(UIPopupType type, const std::string& titleText, const std::string& descriptionText,
                   std::vector<PopupButton> buttonparams) {
  buttonParams_ = std::move(buttonparams);
  // The upper bound is exclusive, so the draw gives 0 to 3, one value for each side.
  inEffect_ = static_cast<PopupInEffects>(Random::Range(0, 4));
  // Must run before the Bind calls below: it drops the previous popup's listeners, which would
  // otherwise fire along with the new ones.
  ResetPopup();

  if (UIElementAnimationController* slide = uiCom.Get()) {
    Canvas* canvas = Engine::Get().FindObjectOfType<Canvas>();
    // The start lies one full canvas size away from the centre. On a 1920 by 1080 canvas, Left
    // starts at x = -1920 and Top at y = 1080.
    const Vec2 size = canvas ? canvas->size() : Canvas::ReferenceScreenSize();
    switch (inEffect_) {
      case PopupInEffects::Left: slide->SetStartPos({-size.x, 0, 0}); break;
      case PopupInEffects::Right: slide->SetStartPos({size.x, 0, 0}); break;
      case PopupInEffects::Top: slide->SetStartPos({0, size.y, 0}); break;
      case PopupInEffects::Bottom: slide->SetStartPos({0, -size.y, 0}); break;
    }
  }

  if (Text* t = title.Get()) t->text = titleText;
  if (Text* d = description.Get()) d->text = descriptionText;

  // One button for OneButtonPopup, none for LoadingPopup, two for the rest. Too few pairs cause a
  // warning, and the popup is still shown.
  const size_t needed = type == UIPopupType::OneButtonPopup ? 1 : type == UIPopupType::LoadingPopup ? 0 : 2;
  if (buttonParams_.size() < needed)
    Log::Warning("UIPopup \"" + titleText + "\": " + std::to_string(buttonParams_.size()) + " button(s) given where " + std::to_string(needed) +
                 " are needed; the missing ones show no label and do nothing.");
  auto pairAt = [this](size_t i) { return i < buttonParams_.size() ? &buttonParams_[i] : nullptr; };

  switch (type) {
    case UIPopupType::OneButtonPopup:
      Bind(button1.Get(), button1Text.Get(), pairAt(0));
      if (Button* b = button2.Get()) b->gameObject()->SetActive(false);
      break;
    case UIPopupType::TwoButtonPopup:
    case UIPopupType::ThreeButtonPopup:  // the popup has two buttons; the third pair is ignored
      Bind(button1.Get(), button1Text.Get(), pairAt(0));
      Bind(button2.Get(), button2Text.Get(), pairAt(1));
      break;
    case UIPopupType::LoadingPopup:
      if (SceneObject* row = buttons.Get()) row->SetActive(false);
      break;
  }

  // A shrink still running from a dismissal would otherwise carry on over the new popup.
  isScaling = false;
  visibility = true;
  // Scale and alpha jump straight to 1, since the entrance is the slide; the gradual scaling
  // serves the dismissal.
  targetScale = 1;
  currentScale = 1;
  currentVelocity = 0;
  // Has to follow SetStartPos, because OnEnable reads the start position as soon as the component
  // is enabled.
  if (UIElementAnimationController* slide = uiCom.Get()) slide->SetEnabled(true);
  ApplyScale(1);
  if (AudioSource* sound = audioSource.Get()) sound->Play();
}

void UIPopup::Dismiss() {
  // Disabling cancels a slide still under way and lets the next Show start a new one by enabling
  // it again.
  if (UIElementAnimationController* slide = uiCom.Get()) slide->SetEnabled(false);
  SetIsVisible(false);
}

// Sets the goal only; Update carries out the change frame by frame while isScaling is true.
void UIPopup::SetIsVisible(bool value) {
  visibility = value;
  targetScale = value ? 1.0f : 0.0f;
  isScaling = true;
}

// Undoes what Show may have hidden, the whole row or the second button, so each popup type starts
// from the same state.
void UIPopup::ResetPopup() {
  if (SceneObject* row = buttons.Get()) row->SetActive(true);
  for (Button* b : {button1.Get(), button2.Get()}) {
    if (!b) continue;
    b->gameObject()->SetActive(true);
    b->onClick.RemoveAllListeners();
  }
}

// Scale and alpha share one value, so the popup fades exactly as it shrinks.
void UIPopup::ApplyScale(float scale) {
  transform()->SetLocalScale({scale, scale, scale});
  if (PanelGroup* group = canvasGroup.Get()) group->alpha = scale;
}

void UIPopup::Update() {
  if (!isScaling) return;
  // Starts from the transform's actual scale, and currentVelocity carries the speed from one frame
  // to the next.
  currentScale = Math::SmoothDamp(transform()->localScale().x, targetScale, currentVelocity, timeToScale, Time::deltaTime());
  ApplyScale(currentScale);
  // Smoothing closes in on the target ever more slowly, so the last hundredth is skipped: a scale
  // of 0.008 on the way to 0 becomes exactly 0 and the scaling ends.
  if (std::fabs(currentScale - targetScale) < 0.01f) {
    currentScale = targetScale;
    ApplyScale(targetScale);
    isScaling = false;
    // The listeners go once the shrink has finished; this exact comparison works because
    // targetScale is only ever assigned 0 or 1 here.
    if (targetScale == 0) ResetPopup();
  }
}
