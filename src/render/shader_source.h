// The graphics layer's shader program: one source, compiled into a variant per set of
// bits of kAlphaTestVariant and its kin (gl_backend.h).
#pragma once

#include <string>

namespace gfx::backend {

// The constant block and the lighting formula, shared by both stages.
extern const char* const kSharedShaderSource;
extern const char* const kVertexShader;
extern const char* const kPixelShader;

// "#version" and the defines that select a variant; goes before the shared source.
std::string ShaderPrelude(int variant);

}  // namespace gfx::backend
