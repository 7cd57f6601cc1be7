/*
 * Drives one image's opacity from a single routine named "Fade". Fade stops the routine under way
 * before it starts Run, so two fades never write alpha at once, and Apply copies colour and alpha
 * to the image after each change.
 */
#include "kit/ScreenFade.h"

#include "kit/KitHooks.h"
#include "platform/core/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/Image.h"

SK_COMPONENT(ScreenFade, "ScreenFade") {
  f.Field("fadeImage", &ScreenFade::fadeImage);
  f.Field("color", &ScreenFade::color);
  f.Field("alpha", &ScreenFade::alpha);
  f.Field("hideDelay", &ScreenFade::hideDelay);
  f.Field("destroyAfterFadeIn", &ScreenFade::destroyAfterFadeIn);
}

void ScreenFade::Awake() {
  if (!fadeImage) fadeImage = gameObject()->GetComponent<Image>();
  Apply();
}

void ScreenFade::Fade(Color c, float seconds, FadeDirection direction) {
  color = c;
  if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
  if (!isActiveAndEnabled()) return;  // a parent is hidden: nothing could run the fade
  StopFades();
  StartRoutine("Fade", Run(seconds, direction));
}

void ScreenFade::StopFades() {
  StopRoutine("Fade");
  // A stopped Run never reaches its own reset of this flag.
  fading = false;
}

void ScreenFade::Apply() {
  if (Image* image = fadeImage.Get()) {
    image->color = Color{color.r, color.g, color.b, color.a * alpha};
    image->raycastTarget = false;
  }
}

Routine ScreenFade::Run(float seconds, FadeDirection direction) {
  fading = true;
  float from = direction == FadeDirection::Out ? 0.0f : 1.0f;
  float to = 1.0f - from;
  float elapsed = 0;
  // With 0 seconds the loop is skipped, which also avoids dividing by zero.
  while (elapsed < seconds) {
    alpha = Math::Lerp(from, to, elapsed / seconds);
    Apply();
    co_await NextFrame();
    elapsed += Time::deltaTime();
  }
  // The last frame rarely lands exactly on the end, so the final value is set outright.
  alpha = to;
  Apply();
  fading = false;
  if (direction == FadeDirection::In) {
    if (destroyAfterFadeIn) Destroy(gameObject());
    co_return;
  }
  if (PlayerHooks* hooks = KitHooks::Get().player) hooks->FadeOutEnded();
  // A new Fade during this wait stops the routine, so the object is not hidden under it.
  co_await Wait(hideDelay);
  gameObject()->SetActive(false);
}
