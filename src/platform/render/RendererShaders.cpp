// The renderer's GLSL ES 3.0 programs: the lit, fogged mesh instances, the sky gradient and the UI's
// textured triangles, and how a pair of sources becomes a program.
#include "platform/render/RendererImpl.h"

namespace gl_render {

// Locations 2 to 9 advance once per instance: UploadMesh enables them with a divisor of 1 and
// DrawScene points them into the instance buffer, so a renumbering here must be matched in both.
// The normal matrix arrives as the inverse transpose worked out in DrawPrimitive, which keeps
// normals perpendicular to a surface under uneven scale but does not keep them at unit length.
const char* const MeshVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec3 iNormal0;
layout(location = 7) in vec3 iNormal1;
layout(location = 8) in vec3 iNormal2;
layout(location = 9) in vec4 iColor;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
  vColor = iColor;
  gl_Position = uViewProj * world;
}
)";

// The ambient weight follows the normal's height: 1 facing up gives the sky colour, 0 facing down
// the ground colour. uLightDir is the way the light travels, hence the minus. Unlit colours skip
// the light but still get fog; with a range of 10 to 50, a point 20 away is a quarter fogged.
// DrawScene turns fog off with a range starting at 1e30, which clamps to 0.
const char* const MeshFragmentShader = R"(#version 300 es
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform float uUnlit;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  float diffuse = max(dot(n, -uLightDir), 0.0);
  vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
  vec3 lit = vColor.rgb * (ambient + uLightColor * diffuse);
  vec3 color = mix(lit, vColor.rgb, uUnlit);
  float dist = length(vWorld - uCameraPos);
  float fog = clamp((dist - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
  fragColor = vec4(mix(color, uFogColor, fog), vColor.a);
}
)";

// Needs no vertex buffer: ids 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3), one triangle that covers
// the screen. Its depth of exactly 1 passes against a cleared depth of 1 only because drawSky uses
// GL_LEQUAL.
const char* const SkyVertexShader = R"(#version 300 es
out vec2 vNdc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: only where no mesh was drawn
}
)";

// Each pixel's far-plane point is taken back to the world, and the direction to it from the camera
// picks the colour. Exponents below 1 make the horizon colour fade quickly: at dir.y 0.25 the top
// colour already weighs about 0.47.
const char* const SkyFragmentShader = R"(#version 300 es
precision highp float;
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
out vec4 fragColor;
void main() {
  vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uCameraPos);
  vec3 color = dir.y >= 0.0 ? mix(uHorizon, uTop, pow(dir.y, 0.55))
                            : mix(uHorizon, uBottom, pow(-dir.y, 0.35));
  float sun = max(dot(dir, -uLightDir), 0.0);
  color += uLightColor * (pow(sun, 900.0) * 0.9 + pow(sun, 12.0) * 0.12);
  fragColor = vec4(color, 1.0);
}
)";

// Flips y, since pixels count down from the top: on an 800 x 600 screen (0,0) becomes (-1,1) and
// (800,600) becomes (1,-1).
const char* const UiVertexShader = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* const UiFragmentShader = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

namespace {

// The caller owns the returned shader; a failed one is deleted here, and error is written only
// then.
GLuint Compile(GLenum type, const char* source, std::string& error) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string("shader did not compile: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GLuint Link(const char* vs, const char* fs, std::string& error) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
  if (!v) return 0;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
  if (!f) {
    // No program holds the vertex shader yet, so it has to be freed by hand.
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Attached shaders are only marked for deletion and go away with the program, so neither outcome
  // below has to free them.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string("shader program did not link: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace gl_render
