// A full-screen colour that fades in or out on game time. A fade-out raises the image's opacity
// linearly from 0 to 1 over its length, then reports to the game and hides the fade object a second
// later; a fade-in lowers it from 1 to 0 and calls nobody. Paused game time holds a fade where it is.
#pragma once

#include "platform/core/Engine.h"

class Image;

enum class FadeDirection { In = 0, Out = 1 };

class ScreenFade : public Behaviour {
 public:
  /// The image that covers the screen (the one on the fade's own object when empty).
  Ref<Image> fadeImage;
  /// Current colour and opacity of the fade.
  Color color{0, 0, 0, 0};
  float alpha = 0;
  /// Seconds the full screen stays before a finished fade-out hides its object.
  float hideDelay = 1;
  /// A fade made for one fade-in (after a respawn) removes itself when it has cleared.
  bool destroyAfterFadeIn = false;
  /// A fade is running.
  bool fading = false;

  void Awake() override;

  /// Starts a fade of `color` over `seconds` (0: at once). Shows the fade object if it was hidden.
  void Fade(Color color, float seconds, FadeDirection direction);
  /// Stops every fade under way (the opacity stays where it is).
  void StopFades();

 private:
  Routine Run(float seconds, FadeDirection direction);
  void Apply();
};
