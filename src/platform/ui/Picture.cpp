/*
 * Makes pictures of a single colour; a width or height of zero or less gives an empty picture, for
 * which IsValid is false.
 */
#include "platform/ui/Picture.h"

Picture Picture::Solid(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  Picture p;
  if (width <= 0 || height <= 0) return p;
  p.width = width;
  p.height = height;
  // Widened before multiplying, so the product is not computed in int.
  p.rgba.resize(static_cast<size_t>(width) * height * 4);
  for (size_t i = 0; i < p.rgba.size(); i += 4) {
    p.rgba[i] = r;
    p.rgba[i + 1] = g;
    p.rgba[i + 2] = b;
    p.rgba[i + 3] = a;
  }
  return p;
}
