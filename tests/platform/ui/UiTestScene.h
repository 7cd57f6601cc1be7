// A small UI built in code for the widget tests: a 1280 x 720 canvas and helpers that add
// elements by centre and size in reference pixels.
#pragma once

#include <string>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PanelGroup.h"
#include "platform/ui/RectTransform.h"

class UiTestScene {
 public:
  UiTestScene() {
    canvasObject = engine.CreateObject("Canvas");
    canvas = canvasObject->AddComponent<Canvas>();
  }

  /// An element centred at `centre` (reference pixels from the parent's centre) of `size`.
  SceneObject* Element(const std::string& name, SceneObject* parent, Vec2 centre, Vec2 size) {
    SceneObject* o = engine.CreateObject(name);
    o->transform()->SetParent((parent ? parent : canvasObject)->transform(), false);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchoredPosition = centre;
    rt->sizeDelta = size;
    return o;
  }
  Button* AddButton(const std::string& name, SceneObject* parent, Vec2 centre, Vec2 size, int* presses) {
    SceneObject* o = Element(name, parent, centre, size);
    o->AddComponent<Image>();
    auto* b = o->AddComponent<Button>();
    if (presses) b->onClick.AddListener([presses] { ++*presses; });
    return b;
  }
  /// A screen point (pixels, top-left origin) at reference coordinates from the canvas centre.
  static Vec2 Screen(Vec2 fromCentre) { return {640 + fromCentre.x, 360 - fromCentre.y}; }

  Engine engine;
  SceneObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
};
