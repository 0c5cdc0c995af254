// The enumerant values of the fixed-function interface: the same numbers as OpenGL's, so
// drawing code reads like the OpenGL it mirrors. They live in our own namespace and never
// meet the real GL headers, which only the backend includes.
#pragma once

#include <cstdint>

namespace gfx {

using GLenum = std::uint32_t;
using GLuint = std::uint32_t;

// Primitives.
inline constexpr GLenum GL_POINTS = 0x0000;
inline constexpr GLenum GL_LINES = 0x0001;
inline constexpr GLenum GL_LINE_LOOP = 0x0002;
inline constexpr GLenum GL_LINE_STRIP = 0x0003;
inline constexpr GLenum GL_TRIANGLES = 0x0004;
inline constexpr GLenum GL_TRIANGLE_STRIP = 0x0005;
inline constexpr GLenum GL_TRIANGLE_FAN = 0x0006;
// Quads, quad strips and polygons are not part of the GL 3.3 core profile; the layer accepts them
// like every other mode and turns every primitive into a triangle list.
inline constexpr GLenum GL_QUADS = 0x0007;
inline constexpr GLenum GL_QUAD_STRIP = 0x0008;
inline constexpr GLenum GL_POLYGON = 0x0009;

// Matrix modes.
inline constexpr GLenum GL_MODELVIEW = 0x1700;
// The matrix mode picks which of the two double-precision stacks, model-view or projection, the
// matrix calls act on.
inline constexpr GLenum GL_PROJECTION = 0x1701;

// Capabilities.
inline constexpr GLenum GL_CULL_FACE = 0x0B44;
inline constexpr GLenum GL_LIGHTING = 0x0B50;
inline constexpr GLenum GL_COLOR_MATERIAL = 0x0B57;
inline constexpr GLenum GL_FOG = 0x0B60;
inline constexpr GLenum GL_DEPTH_TEST = 0x0B71;
inline constexpr GLenum GL_STENCIL_TEST = 0x0B90;
// While this test is on, draws touch only the pixels of the scissor box; clears ignore it.
inline constexpr GLenum GL_SCISSOR_TEST = 0x0C11;
inline constexpr GLenum GL_NORMALIZE = 0x0BA1;
// The test always keeps alpha >= reference: glAlphaFunc stores its function but only the reference
// takes effect.
inline constexpr GLenum GL_ALPHA_TEST = 0x0BC0;
// Enabling or disabling this is only recorded: blending is always on.
inline constexpr GLenum GL_BLEND = 0x0BE2;
// A terrain blend set by SetBlendTextures takes its sample coordinates from texture generation, so
// both of these must be on while it lasts.
inline constexpr GLenum GL_TEXTURE_GEN_S = 0x0C60;
inline constexpr GLenum GL_TEXTURE_GEN_T = 0x0C61;
inline constexpr GLenum GL_TEXTURE_2D = 0x0DE1;
// Only four lights can be switched, and light 0 starts enabled; the layer lights with one light.
inline constexpr GLenum GL_LIGHT0 = 0x4000;
inline constexpr GLenum GL_LIGHT1 = 0x4001;
inline constexpr GLenum GL_LIGHT2 = 0x4002;
inline constexpr GLenum GL_LIGHT3 = 0x4003;

// Comparison functions.
inline constexpr GLenum GL_NEVER = 0x0200;
inline constexpr GLenum GL_LESS = 0x0201;
inline constexpr GLenum GL_EQUAL = 0x0202;
// Depth testing always compares less-or-equal; glDepthFunc only records its argument.
inline constexpr GLenum GL_LEQUAL = 0x0203;
inline constexpr GLenum GL_GREATER = 0x0204;
inline constexpr GLenum GL_NOTEQUAL = 0x0205;
inline constexpr GLenum GL_GEQUAL = 0x0206;
inline constexpr GLenum GL_ALWAYS = 0x0207;

// Blend factors.
inline constexpr GLenum GL_ZERO = 0;
inline constexpr GLenum GL_ONE = 1;
inline constexpr GLenum GL_SRC_ALPHA = 0x0302;
inline constexpr GLenum GL_ONE_MINUS_SRC_ALPHA = 0x0303;

// Component types of the vertex arrays.
inline constexpr GLenum GL_BYTE = 0x1400;
inline constexpr GLenum GL_UNSIGNED_BYTE = 0x1401;
inline constexpr GLenum GL_SHORT = 0x1402;
inline constexpr GLenum GL_UNSIGNED_SHORT = 0x1403;
inline constexpr GLenum GL_INT = 0x1404;
inline constexpr GLenum GL_UNSIGNED_INT = 0x1405;
// The default component type of a client array.
inline constexpr GLenum GL_FLOAT = 0x1406;
inline constexpr GLenum GL_DOUBLE = 0x140A;

// Client arrays.
inline constexpr GLenum GL_VERTEX_ARRAY = 0x8074;
inline constexpr GLenum GL_NORMAL_ARRAY = 0x8075;
inline constexpr GLenum GL_COLOR_ARRAY = 0x8076;
inline constexpr GLenum GL_TEXTURE_COORD_ARRAY = 0x8078;

// Light, material, fog, texture environment and generation parameters.
inline constexpr GLenum GL_AMBIENT = 0x1200;
inline constexpr GLenum GL_DIFFUSE = 0x1201;
inline constexpr GLenum GL_SPECULAR = 0x1202;
inline constexpr GLenum GL_POSITION = 0x1203;
inline constexpr GLenum GL_SHININESS = 0x1601;
inline constexpr GLenum GL_FRONT = 0x0404;
inline constexpr GLenum GL_BACK = 0x0405;
inline constexpr GLenum GL_FRONT_AND_BACK = 0x0408;
inline constexpr GLenum GL_FOG_MODE = 0x0B65;
inline constexpr GLenum GL_FOG_START = 0x0B63;
inline constexpr GLenum GL_FOG_END = 0x0B64;
inline constexpr GLenum GL_FOG_COLOR = 0x0B66;
inline constexpr GLenum GL_LINEAR = 0x2601;
inline constexpr GLenum GL_EXP = 0x0800;
inline constexpr GLenum GL_TEXTURE_ENV = 0x2300;
inline constexpr GLenum GL_TEXTURE_ENV_MODE = 0x2200;
// 0x2100 is 8448, the value texEnvMode starts with, kept as a float because glTexEnvf takes one.
inline constexpr GLenum GL_MODULATE = 0x2100;
inline constexpr GLenum GL_S = 0x2000;
inline constexpr GLenum GL_T = 0x2001;
// Object-linear generation takes the dot product of this plane with the object-space position: the
// default S plane (1, 0, 0, 0) gives s = x, and the default T plane (0, 0, 1, 0) gives t = z.
inline constexpr GLenum GL_OBJECT_PLANE = 0x2501;

}  // namespace gfx
