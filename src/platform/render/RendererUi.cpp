// The renderer's UI batch: rectangles, images (with horizontal, vertical and radial fills) and text,
// as textured triangles in screen pixels drawn over the scene in the order they were given.
#include <glm/trigonometric.hpp>
#include <tuple>
#include <utility>

#include "platform/render/RendererImpl.h"

using namespace gl_render;

void Renderer::Impl::MakeAtlas() {
  glGenTextures(1, &atlas.gl);
  glBindTexture(GL_TEXTURE_2D, atlas.gl);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, TextAtlas::Size, TextAtlas::Size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenFramebuffers(1, &atlasFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, atlasFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, atlas.gl, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    glDeleteFramebuffers(1, &atlasFbo);
    atlasFbo = 0;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  EmptyAtlas();
}

void Renderer::Impl::EmptyAtlas() {
  // The clear texels between texts must be clear again, since filtering reads them. A clear on
  // the GPU does it without a picture of zeros: uploading 4 MB of them stalled the frame.
  if (atlasFbo) {
    glBindFramebuffer(GL_FRAMEBUFFER, atlasFbo);
    glViewport(0, 0, TextAtlas::Size, TextAtlas::Size);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  } else {
    // A driver that cannot draw into the atlas: cleared a band at a time from a small block.
    static constexpr int Band = 16;
    const std::vector<uint8_t> clear(static_cast<size_t>(TextAtlas::Size) * Band * 4, 0);
    glBindTexture(GL_TEXTURE_2D, atlas.gl);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int y = 0; y < TextAtlas::Size; y += Band)
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, TextAtlas::Size, Band, GL_RGBA, GL_UNSIGNED_BYTE, clear.data());
  }
  uint8_t white[TextAtlas::White * TextAtlas::White * 4];
  std::fill(std::begin(white), std::end(white), uint8_t{255});
  glBindTexture(GL_TEXTURE_2D, atlas.gl);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, TextAtlas::White, TextAtlas::White, GL_RGBA, GL_UNSIGNED_BYTE, white);
  atlas.Empty();
  for (auto it = textCache.begin(); it != textCache.end();) {
    if (it->second.inAtlas) it = textCache.erase(it);
    else ++it;
  }
}

void Renderer::Impl::AddUiTriangles(GLuint texture, const UiVertex* v, size_t count) {
  if (count == 0) return;
  if (texture == white && atlas.gl) {
    // Plain colour: the atlas's white block (its middle, where filtering meets only white), so
    // the rectangles between labels do not break their draw call.
    constexpr float middle = 0.5f * TextAtlas::White / TextAtlas::Size;
    const size_t first = uiVertices.size();
    AddUiTriangles(atlas.gl, v, count);
    for (size_t i = first; i < uiVertices.size(); ++i) uiVertices[i].u = uiVertices[i].v = middle;
    return;
  }
  if (!uiCommands.empty() && uiCommands.back().texture == texture) {
    uiCommands.back().count += static_cast<GLsizei>(count);
  } else {
    uiCommands.push_back({texture, static_cast<GLint>(uiVertices.size()), static_cast<GLsizei>(count)});
  }
  uiVertices.insert(uiVertices.end(), v, v + count);
}

void Renderer::Impl::Quad(GLuint texture, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                          float v1, glm::vec4 c) {
  uint8_t r = ToByte(c.r), g = ToByte(c.g), b = ToByte(c.b), a = ToByte(c.a);
  UiVertex q[6] = {{x0, y0, u0, v0, r, g, b, a}, {x1, y0, u1, v0, r, g, b, a}, {x1, y1, u1, v1, r, g, b, a},
                   {x0, y0, u0, v0, r, g, b, a}, {x1, y1, u1, v1, r, g, b, a}, {x0, y1, u0, v1, r, g, b, a}};
  AddUiTriangles(texture, q, 6);
}

void Renderer::Impl::TrimTextCache() {
  if (frameNumber % 60 != 0 && textCache.size() <= TextCacheLimit) return;
  // A text in the atlas keeps its place there until the atlas is emptied, used or not: dropping
  // it would only make it be made again, into new space, when it shows again. Too many texts
  // empty the atlas before the next frame.
  const bool tooMany = textCache.size() > TextCacheLimit * 2;
  if (tooMany) atlas.full = true;
  for (auto it = textCache.begin(); it != textCache.end();) {
    bool stale = frameNumber - it->second.lastUsed > TextKeepFrames;
    if (!it->second.inAtlas && (stale || tooMany)) {
      DropTexture(it->second.texture);
      it = textCache.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = pictureTextures.begin(); it != pictureTextures.end();) {
    if (it->second.owner.expired()) {
      DropTexture(it->second.texture);
      it = pictureTextures.erase(it);
    } else {
      ++it;
    }
  }
}

void Renderer::Impl::DrawUi() {
  if (uiCommands.empty()) return;
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(uiProgram);
  glUniform2f(uUiScreen, static_cast<float>(frameWidth), static_cast<float>(frameHeight));
  glUniform1i(uUiTexture, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVertices.size() * sizeof(UiVertex)), uiVertices.data(), GL_STREAM_DRAW);
  for (const UiCommand& c : uiCommands) {
    glBindTexture(GL_TEXTURE_2D, c.texture);
    glDrawArrays(GL_TRIANGLES, c.first, c.count);
    stats.drawCalls += 1;
    stats.triangles += c.count / 3;
  }
  glDepthMask(GL_TRUE);
}

bool Renderer::SetFont(const std::string& path) {
  impl->textCache.clear();
  // The atlas's texts were of the old font: it is emptied before the next frame.
  if (impl->atlas.y > 0 || impl->atlas.x > TextAtlas::White + TextAtlas::Gap) impl->atlas.full = true;
  return impl->text.Open(path);
}

void Renderer::DrawRect(const ScreenRect& rect, glm::vec4 color) {
  Impl& r = *impl;
  if (!r.inFrame || color.a <= 0 || rect.width <= 0 || rect.height <= 0) return;
  r.Quad(r.white, rect.x, rect.y, rect.x + rect.width, rect.y + rect.height, 0, 0, 1, 1, color);
}

void Renderer::DrawImage(TextureId texture, const ScreenRect& rect, glm::vec4 color, FillMethod method,
                         float fillAmount, FillOrigin origin, bool clockwise, glm::vec4 uv) {
  Impl& r = *impl;
  if (!r.inFrame || color.a <= 0 || rect.width <= 0 || rect.height <= 0) return;
  GLuint tex = r.GlTexture(texture);
  float amount = std::isfinite(fillAmount) ? std::clamp(fillAmount, 0.0f, 1.0f) : 1.0f;
  if (method == FillMethod::None || amount >= 1.0f) {
    r.Quad(tex, rect.x, rect.y, rect.x + rect.width, rect.y + rect.height, uv.x, uv.y, uv.z, uv.w, color);
    return;
  }
  if (amount <= 0) return;
  // Normalised position (0..1 across, 0..1 down) to screen and texture coordinates.
  auto at = [&](float s, float t, uint8_t cr, uint8_t cg, uint8_t cb, uint8_t ca) {
    return UiVertex{rect.x + s * rect.width, rect.y + t * rect.height, uv.x + s * (uv.z - uv.x),
                    uv.y + t * (uv.w - uv.y), cr, cg, cb, ca};
  };
  uint8_t cr = ToByte(color.r), cg = ToByte(color.g), cb = ToByte(color.b), ca = ToByte(color.a);
  if (method == FillMethod::Horizontal || method == FillMethod::Vertical) {
    float s0 = 0, s1 = 1, t0 = 0, t1 = 1;
    if (method == FillMethod::Horizontal) {
      if (origin == FillOrigin::Right) s0 = 1 - amount;
      else s1 = amount;
    } else {
      if (origin == FillOrigin::Top) t1 = amount;
      else t0 = 1 - amount;
    }
    UiVertex q[6] = {at(s0, t0, cr, cg, cb, ca), at(s1, t0, cr, cg, cb, ca), at(s1, t1, cr, cg, cb, ca),
                     at(s0, t0, cr, cg, cb, ca), at(s1, t1, cr, cg, cb, ca), at(s0, t1, cr, cg, cb, ca)};
    r.AddUiTriangles(tex, q, 6);
    return;
  }
  // Radial: a fan from the centre. Angles are measured in the unit square with y up, so the
  // rectangle's corners sit at 45, 135, 225 and 315 degrees; each corner inside the sweep is a
  // fan point, which keeps the outline exactly on the rectangle's edges.
  float start = 0;
  switch (origin) {
    case FillOrigin::Bottom: start = 270; break;
    case FillOrigin::Right: start = 0; break;
    case FillOrigin::Top: start = 90; break;
    case FillOrigin::Left: start = 180; break;
  }
  const float dir = clockwise ? -1.0f : 1.0f;
  const float sweep = amount * 360.0f;
  std::vector<float> offsets{0.0f};
  for (float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
    float o = std::fmod(dir * (corner - start) + 720.0f, 360.0f);
    if (o > 0 && o < sweep) offsets.push_back(o);
  }
  offsets.push_back(sweep);
  std::sort(offsets.begin(), offsets.end());
  auto edgePoint = [&](float offset) {
    float a = glm::radians(start + dir * offset);
    float dx = std::cos(a), dy = std::sin(a);
    float k = 0.5f / std::max(std::abs(dx), std::abs(dy));
    return glm::vec2(0.5f + dx * k, 0.5f - dy * k);  // back to y down
  };
  std::vector<UiVertex> fan;
  for (size_t i = 0; i + 1 < offsets.size(); ++i) {
    glm::vec2 a = edgePoint(offsets[i]), b = edgePoint(offsets[i + 1]);
    fan.push_back(at(0.5f, 0.5f, cr, cg, cb, ca));
    fan.push_back(at(a.x, a.y, cr, cg, cb, ca));
    fan.push_back(at(b.x, b.y, cr, cg, cb, ca));
  }
  r.AddUiTriangles(tex, fan.data(), fan.size());
}

void Renderer::DrawText(std::string_view utf8, float pixelSize, const ScreenRect& rect, glm::vec4 color,
                        TextAlign align, bool wrap, bool bold) {
  impl->Text(utf8, pixelSize, rect, color, align, wrap, bold, false);
}

void Renderer::DrawScaledText(std::string_view utf8, float pixelSize, const ScreenRect& rect, glm::vec4 color,
                              TextAlign align, bool wrap, bool bold) {
  impl->Text(utf8, pixelSize, rect, color, align, wrap, bold, true);
}

namespace {

// The size [px] screen text is made at and the scale it is drawn at: its own whole size, or below the
// font's smallest size, made at that size and drawn shrunk, so it keeps to the room its own size takes.
std::pair<int, float> ScreenTextSize(float pixelSize) {
  const int px = std::clamp(static_cast<int>(std::lround(pixelSize)), 1, 400);
  if (px >= TextRaster::MinPixelSize) return {px, 1.0f};
  return {TextRaster::MinPixelSize, static_cast<float>(px) / static_cast<float>(TextRaster::MinPixelSize)};
}

}  // namespace

void Renderer::Impl::Text(std::string_view utf8, float pixelSize, const ScreenRect& rect, glm::vec4 color,
                          TextAlign align, bool wrap, bool bold, bool stepped) {
  if (!inFrame || !ready || utf8.empty() || color.a <= 0 || !text.IsOpen()) return;
  if (!std::isfinite(pixelSize)) return;
  // `scale` maps the picture's pixels to the screen's: 1, a little under 1 for a stepped size, or
  // less for text below the font's smallest size.
  int px = 0;
  float scale = 1;
  if (stepped) {
    const float wanted = std::clamp(pixelSize, 1.0f, 400.0f);
    px = std::max(TextStep(wanted), TextRaster::MinPixelSize);
    scale = wanted / static_cast<float>(px);
  } else {
    std::tie(px, scale) = ScreenTextSize(pixelSize);
  }
  auto keyOf = [&](int wrapWidth) {
    std::string key;
    key.reserve(utf8.size() + 24);
    key.append(utf8);
    key += '\x1f';
    key += std::to_string(px) + ',' + std::to_string(wrapWidth) + ',' + std::to_string(static_cast<int>(align) % 3) +
           (bold ? "b" : "");
    return key;
  };
  int wrapWidth = 0;
  std::string key;
  if (wrap && !stepped) {
    wrapWidth = std::max(1, static_cast<int>(std::floor(std::min(rect.width / scale, 1e6f))));
  } else if (wrap) {
    // A stepped text wraps at the width its picture is made at. One line that fits is made
    // unwrapped, so that a rectangle changing width does not make it a new picture each frame.
    // The unwrapped picture, once made, is as wide as a measure would say, so a label drawn
    // every frame is measured only until it has one.
    const int width = std::max(1, static_cast<int>(std::lround(std::min(rect.width / scale, 1e6f))));
    if (utf8.find('\n') != std::string_view::npos) {
      wrapWidth = width;
    } else {
      key = keyOf(0);
      auto made = textCache.find(key);
      const bool known = made != textCache.end() && (made->second.texture != 0 || made->second.inAtlas);
      if ((known ? made->second.size.x : text.Measure(utf8, px, 0, bold).x) > width) wrapWidth = width;
    }
  }
  if (key.empty() || wrapWidth != 0) key = keyOf(wrapWidth);
  auto it = textCache.find(key);
  if (it == textCache.end()) {
    CachedText entry;
    if (auto picture = text.Rasterize(utf8, px, wrapWidth, align, bold)) {
      ++textWork.rasterised;
      entry.size = {picture->width, picture->height};
      glm::ivec2 at;
      // A stepped text seen close up is a large picture, made again at each step as it nears;
      // in the atlas a few of those would fill it, so they get textures of their own, freed
      // when unused.
      const bool large = stepped && picture->width * picture->height > TextAtlas::Size * TextAtlas::Size / 64;
      if (atlas.gl && !large && atlas.Place(picture->width, picture->height, at)) {
        glBindTexture(GL_TEXTURE_2D, atlas.gl);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, at.x, at.y, picture->width, picture->height, GL_RGBA, GL_UNSIGNED_BYTE,
                        picture->rgba.data());
        constexpr float size = TextAtlas::Size;
        entry.inAtlas = true;
        entry.uv = {at.x / size, at.y / size, (at.x + picture->width) / size, (at.y + picture->height) / size};
      } else {
        entry.texture = AddTexture(*picture, false);
      }
    }
    it = textCache.emplace(std::move(key), entry).first;
  }
  it->second.lastUsed = frameNumber;
  if (it->second.texture == 0 && !it->second.inAtlas) return;
  const float w = static_cast<float>(it->second.size.x) * scale, h = static_cast<float>(it->second.size.y) * scale;
  const int column = static_cast<int>(align) % 3, row = static_cast<int>(align) / 3;
  float x = rect.x + (column == 0 ? 0 : column == 1 ? (rect.width - w) * 0.5f : rect.width - w);
  float y = rect.y + (row == 0 ? 0 : row == 1 ? (rect.height - h) * 0.5f : rect.height - h);
  x = std::round(x);
  y = std::round(y);
  const glm::vec4 uv = it->second.uv;
  Quad(it->second.inAtlas ? atlas.gl : GlTexture(it->second.texture), x, y, x + w, y + h, uv.x, uv.y, uv.z, uv.w,
       color);
}

const TextCounters& Renderer::TextWork() const { return impl->textWork; }

glm::vec2 Renderer::MeasureText(std::string_view utf8, float pixelSize, float wrapWidth, bool bold) {
  if (!std::isfinite(pixelSize) || !std::isfinite(wrapWidth)) return {0, 0};
  const auto [made, scale] = ScreenTextSize(pixelSize);  // measured as it is drawn
  const int wrap = wrapWidth > 0 ? std::max(1, static_cast<int>(std::min(wrapWidth / scale, 1e6f))) : 0;
  glm::ivec2 s = impl->text.Measure(utf8, made, wrap, bold);
  return {static_cast<float>(s.x) * scale, static_cast<float>(s.y) * scale};
}
