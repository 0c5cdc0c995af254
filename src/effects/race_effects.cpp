#include "effects/race_effects.h"

#include "data/settings.h"
#include "render/graphics.h"
#include "render/render_mode.h"
#include "render/texture.h"
#include "world/course.h"
#include "world/environment.h"

namespace {

constexpr int kParticleTexture = 23;
// Added to the race's seed for the streams of the spray, the flakes and the curtains.
constexpr unsigned kSpraySeed = 1, kFlakesSeed = 2, kCurtainsSeed = 3;
// The falling flakes' own picture: soft white dots; the spray's picture where it is missing.
constexpr int kFlakeTexture = 47;

// The fog record's particle colour, with its alpha or with alpha 1.
gfx::Vec4f ParticleColor(bool ownAlpha) {
  const Color4& c = CurrentEnvironment().fog.particleColor;
  return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, ownAlpha ? c.a / 255.0f : 1.0f};
}

const CTexture* FlakeOrParticleTexture(int id) {
  const CTexture* t = GetCommonTexture(id);
  return t != nullptr ? t : GetCommonTexture(kParticleTexture);
}

unsigned TextureId(const CTexture* t) {
  return t != nullptr ? t->id : 0;
}

// Spray and flakes cover only the parts of their squares that can show: some two thirds
// of the shipped picture's area, fewer pixels for the rasteriser to shade and blend.
ParticleShapes TextureShapes(const CTexture* t) {
  return t != nullptr ? FindParticleShapes(t->pixels, t->width, t->height) : WholeParticleShapes();
}

// Draws what the batch gathered in the particle preset, the texture modulated.
void FlushParticles(gfx::QuadBatch& batch) {
  if (batch.Empty()) return;
  ScopedRenderMode mode(SnowParticles);
  gfx::glTexEnvf(gfx::GL_TEXTURE_ENV, gfx::GL_TEXTURE_ENV_MODE, gfx::GL_MODULATE);
  batch.Flush();
}

// The flakes blended soft-edged over everything drawn, without the alpha test's hard rim,
// and writing no depth: nothing is drawn after them that they could hide.
void FlushSoftFlakes(gfx::QuadBatch& batch) {
  if (batch.Empty()) return;
  ScopedRenderMode mode(SnowParticles);
  gfx::glDisable(gfx::GL_ALPHA_TEST);
  gfx::glDepthMask(false);
  gfx::glTexEnvf(gfx::GL_TEXTURE_ENV, gfx::GL_TEXTURE_ENV_MODE, gfx::GL_MODULATE);
  batch.Flush();
  gfx::glDepthMask(true);
  gfx::glEnable(gfx::GL_ALPHA_TEST);
}

}  // namespace

RaceEffects::RaceEffects() : batch_(4096) {}

void RaceEffects::Start(RaceSession& race) {
  const RaceSetup& setup = race.setup;
  race.stepObserver = this;
  particleShapes_ = TextureShapes(FlakeOrParticleTexture(kParticleTexture));
  flakeShapes_ = TextureShapes(FlakeOrParticleTexture(kFlakeTexture));
  spray_.Clear();
  marks_.Clear();
  marks_.SetTextures(-1, -1, -1);
  spray_.Seed(setup.seed + kSpraySeed);
  flakes_.Seed(setup.seed + kFlakesSeed);
  curtains_.Seed(setup.seed + kCurtainsSeed);
  flakes_.Init(setup.snow, race.body.viewPosition);
  curtains_.Init(setup.snow, race.body.position);
}

void RaceEffects::Update(const RaceSession& race, double dt, EffectsPhase phase) {
  const RacerBody& b = race.body;
  if (phase == EffectsPhase::Racing) {
    const int t = marks_.Add(b, dt, g_settings.detail_level);
    const auto& types = TerrainTypes();
    if (t >= 0 && t < static_cast<int>(types.size()) && types[t].trackmarks) {
      marks_.SetTextures(types[t].starttex, types[t].tracktex, types[t].stoptex);
    }
  }
  if (phase != EffectsPhase::Intro && g_settings.detail_level > 2) spray_.Update(dt);
  const Vec3 wind = race.wind.Vector();
  flakes_.Update(dt, b.viewPosition, wind, phase == EffectsPhase::Intro);
  curtains_.Update(dt, b.position, wind.x);
}

void RaceEffects::AcceptedStep(const RacerBody& body, const Vec3& position, double h,
                               double speed) {
  if (g_settings.detail_level >= 3) spray_.Emit(body, position, h, speed);
}

void RaceEffects::OverTerrain(const RaceSession&) {
  if (g_settings.detail_level <= 2 || marks_.Count() == 0) return;
  marks_.AddQuads(batch_);
  if (batch_.Empty()) return;
  ScopedRenderMode mode(TrackMarks);
  gfx::glTexEnvf(gfx::GL_TEXTURE_ENV, gfx::GL_TEXTURE_ENV_MODE, gfx::GL_MODULATE);
  batch_.Flush();
}

void RaceEffects::OverObjects(const RaceSession& race) {
  const unsigned texture = TextureId(FlakeOrParticleTexture(kParticleTexture));
  if (g_settings.detail_level <= 2 || texture == 0) return;
  const Mat4& view = race.body.viewMatrix;
  const Vec3 right{view.m[0][0], view.m[0][1], view.m[0][2]};
  const Vec3 up{view.m[1][0], view.m[1][1], view.m[1][2]};
  spray_.AddQuads(batch_, texture, right, up, ParticleColor(true), particleShapes_);
  FlushParticles(batch_);
}

void RaceEffects::OverCharacter(const RaceSession& race) {
  const unsigned texture = TextureId(FlakeOrParticleTexture(kFlakeTexture));
  if (texture != 0) {
    flakes_.AddQuads(batch_, texture, race.body.viewDirection, ParticleColor(true), flakeShapes_,
                     &race.body.viewPosition);
    FlushSoftFlakes(batch_);
  }
  curtains_.AddQuads(batch_, ParticleColor(false));
  FlushParticles(batch_);
}
