#include "render/shader_source.h"

#include "render/gl_backend.h"

namespace gfx::backend {

const char* const kSharedShaderSource = R"(
layout(std140) uniform FrameCB {
  mat4 uMVP; mat4 uModelView; mat4 uNormalMat;
  vec4 uColor; vec4 uLightPos; vec4 uLightAmbient; vec4 uLightDiffuse; vec4 uMatDiffuse;
  vec4 uMatSpecular; vec4 uFogColor; vec4 uFogParams; vec4 uTexGenS; vec4 uTexGenT; vec4 uFlags;
};
// Towards the light from an eye-space position (the same everywhere for a light from a
// direction, w = 0).
vec3 LightDirection(vec3 eye) {
  return normalize(uLightPos.xyz - eye * uLightPos.w);
}
// The lit colour, clamped before the texture multiplies it, so that bright textures (snow)
// never exceed their own colour.
vec3 LitColour(vec3 normal, vec3 L, vec3 mat) {
  vec3 N = normalize(normal);
  float ndl = clamp(dot(N, L), 0.0, 1.0);
  return clamp(mat * (uLightAmbient.rgb + uLightDiffuse.rgb * ndl), 0.0, 1.0);
}
)";

const char* const kVertexShader = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aTex;
layout(location = 3) in vec4 aColor;
out vec3 vEye;
out vec3 vNormal;
out vec2 vTex;
out vec4 vColor;
#if defined(BLEND_TWO) || defined(BLEND_THREE)
out vec2 vWeights;
#endif
#ifdef FLAT_LIGHT
flat out vec3 vLit;
#endif
#ifdef DIRECTIONAL_LIGHT
flat out vec3 vLightDir;
#endif
void main() {
  vec4 p = vec4(aPos, 1.0);
  vec4 clip = uMVP * p;
  // uMVP maps depth to 0..w; OpenGL clips and maps -w..w, so undo that half-range step.
  clip.z = clip.z * 2.0 - clip.w;
  gl_Position = clip;
  vEye = (uModelView * p).xyz;
  vNormal = normalize(mat3(uNormalMat) * aNormal);
  vTex = uFlags.y > 0.5 ? vec2(dot(uTexGenS, p), dot(uTexGenT, p)) : aTex;
  vColor = aColor * uColor;
#if defined(BLEND_TWO) || defined(BLEND_THREE)
  vWeights = aTex;
#endif
#ifdef FLAT_LIGHT
  vLit = LitColour(vNormal, LightDirection(vEye), uFlags.x > 1.5 ? vColor.rgb : uMatDiffuse.rgb);
#endif
#ifdef DIRECTIONAL_LIGHT
  vLightDir = LightDirection(vEye);
#endif
}
)";

// A software rasteriser runs every branch whatever its condition, so a step the draw never
// takes costs as much as one it does. The variants leave such steps out: ALPHA_TEST keeps
// the alpha test's discard (a shader that may discard loses the early depth write), UNLIT
// leaves out lighting, UNTEXTURED the texture sample and UNFOGGED the fog. FLAT_LIGHT takes
// the lit colour from the vertex stage, for draws whose every vertex has the same normal
// and material under a light from a direction: there it is the same at every pixel, and
// per pixel it would only differ by the rounding of interpolating equal values.
// DIRECTIONAL_LIGHT takes the direction towards a light from a direction from the vertex
// stage: the same computation on the same values, once per vertex instead of per pixel.
// FOGGED_OUT is for draws wholly beyond the fog end, whose colour is the fog colour (the
// compiler then drops the colour work whose result it replaces).
// BLEND_TWO and BLEND_THREE blend the terrain's types in one pass: the texture is the mix of
// the bound one and uTexture1 (and uTexture2), weighted by the vertex's texture coordinates
// (the weights of the second and third; the first has the rest), while the coordinates of
// the samples come from texture generation.
const char* const kPixelShader = R"(
uniform sampler2D uTexture;
#if defined(BLEND_TWO) || defined(BLEND_THREE)
uniform sampler2D uTexture1;
in vec2 vWeights;
#endif
#ifdef BLEND_THREE
uniform sampler2D uTexture2;
#endif
in vec3 vEye;
in vec3 vNormal;
in vec2 vTex;
in vec4 vColor;
#ifdef FLAT_LIGHT
flat in vec3 vLit;
#endif
#ifdef DIRECTIONAL_LIGHT
flat in vec3 vLightDir;
#endif
out vec4 outColor;
void main() {
  vec4 base = vec4(1.0);
#if defined(BLEND_THREE)
  base *= texture(uTexture, vTex) * (1.0 - vWeights.x - vWeights.y) +
          texture(uTexture1, vTex) * vWeights.x + texture(uTexture2, vTex) * vWeights.y;
#elif defined(BLEND_TWO)
  base *= mix(texture(uTexture, vTex), texture(uTexture1, vTex), vWeights.x);
#elif !defined(UNTEXTURED)
  if (uFlags.z > 0.5) base *= texture(uTexture, vTex);
#endif
#ifndef UNLIT
  if (uFlags.x > 0.5) {
    bool colorMaterial = uFlags.x > 1.5;
#if defined(FLAT_LIGHT)
    base.rgb *= vLit;
#elif defined(DIRECTIONAL_LIGHT)
    base.rgb *= LitColour(vNormal, vLightDir, colorMaterial ? vColor.rgb : uMatDiffuse.rgb);
#else
    base.rgb *= LitColour(vNormal, LightDirection(vEye), colorMaterial ? vColor.rgb : uMatDiffuse.rgb);
#endif
    base.a *= colorMaterial ? vColor.a : uMatDiffuse.a;
  } else
#endif
  {
    base *= vColor;
  }
#if defined(FOGGED_OUT)
  base.rgb = uFogColor.rgb;
#elif !defined(UNFOGGED)
  if (uFogParams.z > 0.5) {
    float dist = abs(vEye.z);
    float f = clamp((uFogParams.y - dist) / max(0.001, uFogParams.y - uFogParams.x), 0.0, 1.0);
    base.rgb = uFogColor.rgb * (1.0 - f) + base.rgb * f;
  }
#endif
#ifdef ALPHA_TEST
  if (uFlags.w > 0.5 && base.a < uFogParams.w) discard;
#endif
  outColor = clamp(base, 0.0, 1.0);
}
)";

std::string ShaderPrelude(int variant) {
  const struct {
    int bit;
    const char* define;
  } defines[] = {
      {kAlphaTestVariant, "ALPHA_TEST"},  {kUnlitVariant, "UNLIT"},
      {kUntexturedVariant, "UNTEXTURED"}, {kUnfoggedVariant, "UNFOGGED"},
      {kFlatLightVariant, "FLAT_LIGHT"},  {kDirectionalLightVariant, "DIRECTIONAL_LIGHT"},
      {kFoggedOutVariant, "FOGGED_OUT"},  {kBlendTwoVariant, "BLEND_TWO"},
      {kBlendThreeVariant, "BLEND_THREE"}};
  std::string prelude = "#version 330 core\n";
  for (const auto& d : defines) {
    if (variant & d.bit) prelude += std::string("#define ") + d.define + " 1\n";
  }
  return prelude;
}

}  // namespace gfx::backend
