// The crosshair's look: recolours or hides its images. With an animator set it follows that
// animator's "aimed" parameter itself (the aimed colour while the crosshair rests on an enemy), which
// is how the player's crosshair is wired in the game's template.
#pragma once

#include <vector>

#include "platform/core/Engine.h"

class Animator;
class Image;

class CrosshairController : public Behaviour {
 public:
  std::vector<Ref<Image>> imgsCrossHair;
  Color normalcolor{1, 1, 1, 1};
  Color aimedColor{1, 0.2f, 0.2f, 1};
  /// The animator whose "aimed" parameter picks the colour; empty: only the calls below recolour.
  Ref<Animator> animator;

  void SetNormalColor();
  void SetAimedColor();
  /// Shows (true) or hides every crosshair image.
  void SetStatus(bool val);

  void Start() override;
  void LateUpdate() override;

 private:
  int shownAimed_ = -1;
};
