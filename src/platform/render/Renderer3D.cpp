// The renderer's 3D path: the sky pass and the scene's primitives, gathered per frame into
// instanced batches (one draw call per mesh and look), solid first, then see-through.
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/RendererImpl.h"

using namespace gl_render;

int Renderer::Impl::UploadMesh(const MeshData& data) {
  GpuMesh m;
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glGenBuffers(1, &m.ibo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)),
               data.indices.data(), GL_STATIC_DRAW);
  // Per-instance attributes come from the shared instance buffer; their offsets are set per batch.
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  for (GLuint a = 2; a <= 9; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  m.indexCount = static_cast<GLsizei>(data.indices.size());
  m.triangles = data.TriangleCount();
  meshes.push_back(m);
  return static_cast<int>(meshes.size() - 1);
}

int Renderer::Impl::MeshFor(PrimitiveKind kind, const glm::mat4& model) {
  if (kind != PrimitiveKind::Capsule) return static_cast<int>(kind);
  float across = std::max(glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[2])));
  float tall = glm::length(glm::vec3(model[1]));
  float aspect = Meshes::QuantiseCapsuleAspect(across > 0 ? tall / across : 1.0f);
  int key = static_cast<int>(std::lround(aspect * 10));
  auto it = capsuleMeshes.find(key);
  if (it != capsuleMeshes.end()) return it->second;
  if (capsuleMeshes.size() >= CapsuleMeshLimit) return static_cast<int>(PrimitiveKind::Capsule);
  int index = UploadMesh(Meshes::Build(PrimitiveKind::Capsule, aspect));
  capsuleMeshes[key] = index;
  return index;
}

void Renderer::Impl::DrawScene() {
  const float aspect = camera.aspect > 0 ? camera.aspect : (frameHeight > 0 ? float(frameWidth) / frameHeight : 1.0f);
  const float nearClip = std::max(camera.nearClip, 0.001f);
  const float farClip = std::max(camera.farClip, nearClip + 0.01f);
  const float fov = std::clamp(camera.fieldOfView, 1.0f, 179.0f);
  glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(fov), aspect, nearClip, farClip);
  glm::mat4 camWorld = glm::translate(glm::mat4(1), camera.position) * glm::mat4_cast(glm::normalize(camera.rotation));
  glm::mat4 view = glm::inverse(camWorld);
  glm::mat4 viewProj = proj * view;
  glm::vec3 lightDir = glm::length(lighting.lightDirection) > 0 ? glm::normalize(lighting.lightDirection) : glm::vec3(0, -1, 0);

  // The sky is drawn after the solid meshes and only where none of them is (its depth is the far
  // plane's), so the costly gradient is worked out for the pixels that show it, not the whole frame.
  // What it leaves on the screen is the same as drawing it first.
  auto drawSky = [&] {
    if (!sky) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(skyProgram);
    glm::mat4 inv = glm::inverse(viewProj);
    glUniformMatrix4fv(uSkyInv, 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3fv(uSkyCamera, 1, glm::value_ptr(camera.position));
    glUniform3fv(uSkyTop, 1, glm::value_ptr(lighting.skyTop));
    glUniform3fv(uSkyHorizon, 1, glm::value_ptr(lighting.skyHorizon));
    glUniform3fv(uSkyBottom, 1, glm::value_ptr(lighting.skyBottom));
    glUniform3fv(uSkyLightDir, 1, glm::value_ptr(lightDir));
    glUniform3fv(uSkyLightColor, 1, glm::value_ptr(lighting.lightColor));
    glBindVertexArray(skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    stats.drawCalls += 1;
    stats.triangles += 1;
  };
  size_t total = 0;
  for (auto& [key, list] : batches) total += list.size();
  if (total == 0) {
    drawSky();
    glDepthMask(GL_TRUE);
    return;
  }

  // One upload of every instance of the frame, batches back to back.
  instances.clear();
  instances.reserve(total);
  for (auto& [key, list] : batches) instances.insert(instances.end(), list.begin(), list.end());
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data(), GL_STREAM_DRAW);

  auto useMeshProgram = [&] {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes are wound counter-clockwise in a right-handed frame; the game's frame is
    // left-handed, so outside faces reach the screen clockwise.
    glFrontFace(GL_CW);
    glUseProgram(meshProgram);
  };
  useMeshProgram();
  glUniformMatrix4fv(uMeshViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniform3fv(uLightDir, 1, glm::value_ptr(lightDir));
  glUniform3fv(uLightColor, 1, glm::value_ptr(lighting.lightColor));
  glUniform3fv(uAmbientSky, 1, glm::value_ptr(lighting.ambientSky));
  glUniform3fv(uAmbientGround, 1, glm::value_ptr(lighting.ambientGround));
  glUniform3fv(uCameraPos, 1, glm::value_ptr(camera.position));
  glm::vec3 fogColor = lighting.fogColor;
  glUniform3fv(uFogColor, 1, glm::value_ptr(fogColor));
  if (lighting.fog) glUniform2f(uFogRange, lighting.fogStart, std::max(lighting.fogEnd, lighting.fogStart + 0.01f));
  else glUniform2f(uFogRange, 1e30f, 2e30f);

  size_t offset = 0;
  bool skyDrawn = false;
  for (auto& [key, list] : batches) {
    if (list.empty()) continue;  // a look of an earlier frame that this one does not use
    if (key.transparent && !skyDrawn) {
      // See-through meshes blend over what is behind them, the sky included.
      drawSky();
      skyDrawn = true;
      useMeshProgram();
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    } else if (!key.transparent) {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    }
    glUniform1f(uUnlit, key.unlit ? 1.0f : 0.0f);
    const GpuMesh& mesh = meshes[static_cast<size_t>(key.mesh)];
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const size_t base = offset * sizeof(Instance);
    for (GLuint i = 0; i < 4; ++i) {
      glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<void*>(base + offsetof(Instance, model) + i * 4 * sizeof(float)));
    }
    for (GLuint i = 0; i < 3; ++i) {
      glVertexAttribPointer(6 + i, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<void*>(base + offsetof(Instance, normal) + i * 3 * sizeof(float)));
    }
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + offsetof(Instance, color)));
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(list.size()));
    stats.drawCalls += 1;
    stats.triangles += static_cast<int64_t>(mesh.triangles) * static_cast<int64_t>(list.size());
    stats.meshInstances += static_cast<int>(list.size());
    offset += list.size();
  }
  if (!skyDrawn) drawSky();
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
}

void Renderer::SetCamera(const CameraView& camera) { impl->camera = camera; }
void Renderer::SetLighting(const SceneLighting& lighting) { impl->lighting = lighting; }
void Renderer::UseSky(bool sky) { impl->sky = sky; }
void Renderer::SetClearColor(glm::vec4 color) { impl->clearColor = color; }

void Renderer::DrawPrimitive(PrimitiveKind kind, const glm::mat4& model, glm::vec4 color, bool unlit) {
  Impl& r = *impl;
  if (!r.inFrame || !r.ready || color.a <= 0) return;
  glm::mat3 linear(model);
  float det = glm::determinant(linear);
  if (!(std::abs(det) > 1e-12f)) return;  // flattened to nothing (or NaN): nothing to see
  glm::mat3 normal = glm::transpose(glm::inverse(linear));
  Instance inst;
  std::memcpy(inst.model, glm::value_ptr(model), sizeof inst.model);
  std::memcpy(inst.normal, glm::value_ptr(normal), sizeof inst.normal);
  inst.color[0] = color.r;
  inst.color[1] = color.g;
  inst.color[2] = color.b;
  inst.color[3] = std::min(color.a, 1.0f);
  BatchKey key{color.a < 1.0f, unlit, r.MeshFor(kind, model)};
  r.batches[key].push_back(inst);
}
