// What the pixel stage of one draw can leave out.
//
// The pixel stage computes texture, lighting, fog and the alpha test for every draw, and
// a software rasteriser runs every branch of it whatever the flags say. A draw whose
// flags switch a step off, or whose vertices show that a step cannot change the result,
// is given a shader variant without that step, and a draw that can only write alpha 1
// is drawn without blending (blending by an alpha of 1 leaves the source as it is). These
// change no pixel. A draw whose lit colour is the same at every vertex takes it once per
// vertex instead of per pixel; that changes at most the rounding of a channel, by 1 of 255.
#pragma once

#include <span>

#include "render/graphics.h"

namespace gfx {

// True when every vertex lies nearer than the fog start in eye depth, so the fog factor
// is exactly 1 at every pixel of the draw.
bool FogLeavesDrawUnchanged(const FrameCB& cb, std::span<const Vertex> vertices);
// True when fog is on and every vertex lies beyond the fog end on one side of the eye, so
// the fog factor is 0 at every pixel and the colour is the fog colour.
bool FogHidesDraw(const FrameCB& cb, std::span<const Vertex> vertices);

// True when the draw is lit by a light from a direction and every vertex has the same
// normal (and, under colour material, the same colour): one lit colour serves every pixel.
bool LightIsFlat(const FrameCB& cb, std::span<const Vertex> vertices);

// The shader variant of the draw: bits of backend::kAlphaTestVariant and its kin.
int ProgramVariant(const FrameCB& cb, std::span<const Vertex> vertices);

// True when every pixel of the draw leaves the pixel stage with alpha exactly 1.
// `textureOpaque`: the bound texture has alpha 255 everywhere (or no texture is sampled).
bool DrawIsOpaque(const FrameCB& cb, std::span<const Vertex> vertices, bool textureOpaque);

// Lets tests draw the same frame with and without the shortcuts; on by default.
void SetDrawShortcuts(bool on);

}  // namespace gfx
