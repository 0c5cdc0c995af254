/*
 * Keeps one current render mode and a stack of pushed modes. Selecting a mode applies its row of
 * presets: capability switches, then depth mask, depth function and alpha function. PushRenderMode
 * reapplies only when the mode differs from the current one, and PopRenderMode reapplies only when
 * the new top differs from the popped mode. MenuScreen also sets the blend function, the 2D view
 * and g_graphics.gui2DActive, which leaving it or invalidating clears.
 */
#include "render/render_mode.h"

#include <vector>

#include "data/message_log.h"
#include "render/drawables.h"
#include "render/graphics.h"

using namespace gfx;

namespace {

// Keep leaves a capability as the earlier mode set it; of the rows below, only CharacterShadow
// uses it, for texture generation.
enum Switch : signed char { Off = 0, On = 1, Keep = -1 };

// One preset: the switches in the order they are applied. depthFunc 0 keeps the current.
struct Preset {
  Switch texture2D, depthTest, cullFace, lighting, normalize, alphaTest, blend, stencilTest, texGen,
      colorMaterial, depthMask;
  GLenum depthFunc;
  bool alphaHalf;  // alpha function GL_GEQUAL with reference 0.5
};

// Rows are indexed by RenderMode value, so they must stay in enum order from MenuScreen (0) to
// TrackMarks (10). A false alphaHalf leaves the alpha function as it was.
constexpr Preset kPresets[] = {
    {On, Off, Off, Off, Off, Off, On, Off, Off, Off, Off, 0, false},        // MenuScreen
    {On, Off, Off, Off, Off, Off, On, Off, On, Off, On, GL_LESS, false},    // HudGauge
    {On, Off, Off, Off, Off, Off, On, Off, Off, Off, On, GL_LESS, false},   // HudOverlay
    {On, On, On, On, Off, Off, On, Off, On, On, On, GL_LEQUAL, false},      // CourseTerrain
    {On, On, Off, On, On, On, On, Off, Off, Off, On, GL_LESS, true},        // CourseObjects
    {On, On, Off, Off, Off, On, On, Off, Off, Off, On, GL_LESS, true},      // SnowParticles
    {Off, On, On, On, On, Off, On, Off, Off, Off, On, GL_LESS, false},      // Character
    {Off, On, Off, Off, Off, Off, On, On, Keep, Off, Off, GL_LESS, false},  // CharacterShadow
    {On, Off, Off, Off, Off, Off, On, Off, Off, Off, Off, GL_LESS, false},  // SkyBox
    {Off, On, Off, Off, Off, Off, On, Off, Off, Off, On, GL_LESS, false},   // HorizonFog
    {On, On, Off, On, Off, Off, On, Off, Off, On, Off, GL_LEQUAL, false},   // TrackMarks
};

// -1 matches no mode, so the first push always selects in full.
int currentMode = -1;
// The top is the mode the innermost scope asked for.
std::vector<int> modeStack;

// Keep matches neither branch, so the capability keeps its earlier state.
void Apply(Switch sw, GLenum cap) {
  if (sw == On) glEnable(cap);
  if (sw == Off) glDisable(cap);
}

void ApplyPreset(const Preset& p) {
  Apply(p.texture2D, GL_TEXTURE_2D);
  Apply(p.depthTest, GL_DEPTH_TEST);
  Apply(p.cullFace, GL_CULL_FACE);
  Apply(p.lighting, GL_LIGHTING);
  Apply(p.normalize, GL_NORMALIZE);
  Apply(p.alphaTest, GL_ALPHA_TEST);
  Apply(p.blend, GL_BLEND);
  Apply(p.stencilTest, GL_STENCIL_TEST);
  // One switch drives both S and T generation.
  Apply(p.texGen, GL_TEXTURE_GEN_S);
  Apply(p.texGen, GL_TEXTURE_GEN_T);
  Apply(p.colorMaterial, GL_COLOR_MATERIAL);
  if (p.depthMask != Keep) glDepthMask(p.depthMask == On);
  if (p.depthFunc != 0) glDepthFunc(p.depthFunc);
  if (p.alphaHalf) glAlphaFunc(GL_GEQUAL, 0.5f);
}

}  // namespace

void SelectRenderMode(int mode) {
  // Cleared before the range check, so leaving MenuScreen clears it even when the new mode is
  // invalid.
  if (currentMode == MenuScreen) g_graphics.gui2DActive = false;
  // An out-of-range mode is still recorded as current, with no state applied.
  currentMode = mode;
  if (mode < 0 || mode > TrackMarks) {
    LogMessage("not a valid render mode");
    return;
  }
  ApplyPreset(kPresets[mode]);
  if (mode == MenuScreen) {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    Setup2DView();
    g_graphics.gui2DActive = true;
  }
}

void PushRenderMode(int mode) {
  // Pushing the mode already current makes no GL calls.
  if (currentMode != mode) SelectRenderMode(mode);
  modeStack.push_back(mode);
}

void PopRenderMode() {
  // A pop with nothing pushed does nothing.
  if (modeStack.empty()) return;
  int popped = modeStack.back();
  modeStack.pop_back();
  // Stack [3, 4]: popping 4 reselects 3; stack [3, 3]: popping leaves mode 3 as it is. When the
  // stack empties, the popped mode stays current.
  if (!modeStack.empty() && modeStack.back() != popped) SelectRenderMode(modeStack.back());
}

void InvalidateRenderMode() {
  if (currentMode == MenuScreen) g_graphics.gui2DActive = false;
  currentMode = -1;
}

int CurrentRenderMode() {
  return currentMode;
}
