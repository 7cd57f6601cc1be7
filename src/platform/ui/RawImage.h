// A texture shown as it is: a picture file, or pixels made at run time (an ad's icon).
#pragma once

#include "platform/ui/Graphic.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Sprite.h"

class RawImage : public Graphic {
 public:
  /// The picture file shown (scene files name it like a sprite).
  SpriteRef texture;
  /// Pixels made at run time; shown instead of `texture` when set.
  PictureRef picture;
  /// Part of the texture shown: x, y, width, height in 0..1, origin at the bottom-left.
  Vec4 uvRect{0, 0, 1, 1};
};
