#include "render/gl_backend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "render/shader_source.h"

namespace gfx::backend {
namespace {

// Vertex and constant areas on the GL side. Frames alternate between two sets, so the
// driver can take in one frame while it still draws the one before.
struct UploadSet {
  GLuint vao = 0, vbo = 0, ubo = 0;
  GLsync fence = nullptr;  // signalled when the frame that used this set is drawn
};

struct Backend {
  bool ready = false;
  GLuint programs[kProgramVariants] = {};  // indexed by the variant bits
  GLuint sampler = 0;                      // repeats at the edges
  GLuint clampSampler = 0;                 // clamps to the edge texels
  UploadSet sets[2];
  // The triangles of quad k are corners (4k, 4k + 1, 4k + 2) and (4k, 4k + 2, 4k + 3); one
  // list for as many quads as the vertex area holds, shared by both upload sets.
  GLuint quadIndices = 0;
  int next = 0;  // the set the next frame fills
  bool robust = false;
  long programsBuilt = 0;  // since the program started, over every context
};
Backend g;

GLuint Compile(GLenum type, const char* prelude, const char* source) {
  GLuint shader = glCreateShader(type);
  const char* parts[3] = {prelude, kSharedShaderSource, source};
  glShaderSource(shader, 3, parts, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    std::fprintf(stderr, "shader compile failed: %s\n", log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

GLuint BuildProgram(int variant) {
  ++g.programsBuilt;
  std::string prelude = ShaderPrelude(variant);
  GLuint vs = Compile(GL_VERTEX_SHADER, prelude.c_str(), kVertexShader);
  GLuint fs = Compile(GL_FRAGMENT_SHADER, prelude.c_str(), kPixelShader);
  if (vs == 0 || fs == 0) return 0;
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    std::fprintf(stderr, "shader link failed\n");
    glDeleteProgram(program);
    return 0;
  }
  glUniformBlockBinding(program, glGetUniformBlockIndex(program, "FrameCB"), 0);
  glUseProgram(program);
  glUniform1i(glGetUniformLocation(program, "uTexture"), 0);
  // The blend's second and third textures; absent from the other variants (location -1).
  glUniform1i(glGetUniformLocation(program, "uTexture1"), 1);
  glUniform1i(glGetUniformLocation(program, "uTexture2"), 2);
  return program;
}

// The program of a variant, built the first time a draw needs it. A variant that fails
// to build falls back to the full stage, which computes every step.
GLuint Program(int variant) {
  GLuint& program = g.programs[variant];
  if (program == 0) program = BuildProgram(variant);
  const int full = variant & kAlphaTestVariant;
  return program != 0 || variant == full ? program : Program(full);
}

void SetupUploadSet(UploadSet& set, std::size_t vertexBufferBytes,
                    std::size_t constantBufferBytes) {
  glGenBuffers(1, &set.ubo);
  glBindBuffer(GL_UNIFORM_BUFFER, set.ubo);
  glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(constantBufferBytes), nullptr,
               GL_STREAM_DRAW);
  glGenVertexArrays(1, &set.vao);
  glBindVertexArray(set.vao);
  glGenBuffers(1, &set.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, set.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBufferBytes), nullptr,
               GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.quadIndices);
  const GLsizei stride = 48;
  const struct {
    GLuint location;
    GLint size;
    std::size_t offset;
  } attributes[] = {{0, 3, 0}, {1, 3, 12}, {2, 2, 24}, {3, 4, 32}};
  for (const auto& a : attributes) {
    glEnableVertexAttribArray(a.location);
    glVertexAttribPointer(a.location, a.size, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(a.offset));
  }
}

void SetupQuadIndices(std::size_t vertexBufferBytes) {
  const std::size_t quads = vertexBufferBytes / 48 / 4;
  std::vector<std::uint32_t> indices(quads * 6);
  for (std::size_t k = 0; k < quads; ++k) {
    const auto c = static_cast<std::uint32_t>(4 * k);
    const std::uint32_t quad[6] = {c, c + 1, c + 2, c, c + 2, c + 3};
    std::copy(quad, quad + 6, indices.begin() + static_cast<std::ptrdiff_t>(6 * k));
  }
  glGenBuffers(1, &g.quadIndices);
  glBindVertexArray(0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.quadIndices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
               GL_STATIC_DRAW);
}

GLuint MakeSampler(GLint wrap) {
  GLuint sampler = 0;
  glGenSamplers(1, &sampler);
  glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, wrap);
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, wrap);
  return sampler;
}

void SetupSamplers() {
  // Linear filtering for every texture; the texture's repeat flag picks the edge rule.
  g.sampler = MakeSampler(GL_REPEAT);
  g.clampSampler = MakeSampler(GL_CLAMP_TO_EDGE);
  // Units 1 and 2 hold the blended terrain textures, which repeat.
  for (GLuint unit : {0u, 1u, 2u}) glBindSampler(unit, g.sampler);
}

void ApplyPipeline(int pipeline, bool blend) {
  // 0..2 blend by source alpha, 3..5 add; within each, depth test+write, test only, none.
  blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
  if (pipeline >= 3) {
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE);
  } else {
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }
  int depth = pipeline % 3;
  if (depth == 2) {
    glDisable(GL_DEPTH_TEST);
  } else {
    glEnable(GL_DEPTH_TEST);
    glDepthMask(depth == 0 ? GL_TRUE : GL_FALSE);
  }
}

// What the GL context holds for the draw before: only what changes is set again.
struct DrawState {
  int pipeline = -1, program = -1;
  bool blend = true;
  float depthRange[2] = {0, 1};
  std::uint32_t texture = ~0u, block = ~0u;
  std::uint32_t blendTextures[2] = {~0u, ~0u};
  bool clampToEdge = false;  // the repeating sampler is bound at the start of a frame
  int viewport[2] = {0, 0};  // width, height
  int scissor[4] = {0, 0, 0, 0};
  GLuint ubo = 0;  // the frame's constant area
};

// The draw's scissor box: its clip within the viewport, or the whole viewport.
void ApplyScissor(const Command& c, DrawState& s) {
  int box[4] = {0, 0, s.viewport[0], s.viewport[1]};
  if (c.clip[2] >= 0) {
    const int x0 = std::max(c.clip[0], 0), y0 = std::max(c.clip[1], 0);
    const int x1 = std::min(c.clip[0] + c.clip[2], s.viewport[0]);
    const int y1 = std::min(c.clip[1] + c.clip[3], s.viewport[1]);
    box[0] = x0;
    box[1] = y0;
    box[2] = std::max(x1 - x0, 0);
    box[3] = std::max(y1 - y0, 0);
  }
  if (std::equal(box, box + 4, s.scissor)) return;
  std::copy(box, box + 4, s.scissor);
  glScissor(box[0], box[1], box[2], box[3]);
}

void ApplyDrawState(const Command& c, DrawState& s) {
  if (c.pipeline != s.pipeline || c.blend != s.blend) {
    ApplyPipeline(s.pipeline = c.pipeline, s.blend = c.blend);
  }
  if (c.depthRange[0] != s.depthRange[0] || c.depthRange[1] != s.depthRange[1]) {
    s.depthRange[0] = c.depthRange[0];
    s.depthRange[1] = c.depthRange[1];
    glDepthRange(s.depthRange[0], s.depthRange[1]);
  }
  if (c.program != s.program) glUseProgram(Program(s.program = c.program));
  if (c.texture != s.texture) glBindTexture(GL_TEXTURE_2D, s.texture = c.texture);
  for (int i = 0; i < 2; ++i) {
    if (c.blendTextures[i] == 0 || c.blendTextures[i] == s.blendTextures[i]) continue;
    glActiveTexture(GL_TEXTURE1 + static_cast<GLenum>(i));
    glBindTexture(GL_TEXTURE_2D, s.blendTextures[i] = c.blendTextures[i]);
    glActiveTexture(GL_TEXTURE0);
  }
  if (c.clampToEdge != s.clampToEdge) {
    s.clampToEdge = c.clampToEdge;
    glBindSampler(0, s.clampToEdge ? g.clampSampler : g.sampler);
  }
  ApplyScissor(c, s);
  if (c.block != s.block) {
    s.block = c.block;
    glBindBufferRange(GL_UNIFORM_BUFFER, 0, s.ubo, static_cast<GLintptr>(s.block * kBlockStride),
                      kBlockBytes);
  }
}

void SetViewport(int width, int height, DrawState& s) {
  glViewport(0, 0, width, height);
  glScissor(0, 0, width, height);
  s.viewport[0] = s.scissor[2] = width;
  s.viewport[1] = s.scissor[3] = height;
  s.scissor[0] = s.scissor[1] = 0;
}

void ClearTarget(const Command& c) {
  // The whole target is cleared, whatever the viewport; clears write every channel.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(c.color[0], c.color[1], c.color[2], c.color[3]);
  glClearDepth(1.0);
  glClearStencil(c.stencil & 0xFF);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
}

void Upload(const FrameData& frame, const UploadSet& set) {
  glBindBuffer(GL_ARRAY_BUFFER, set.vbo);
  if (frame.vertexBytes > 0) {
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(frame.vertexBytes), frame.vertices);
  }
  if (frame.blockCount > 0) {
    glBindBuffer(GL_UNIFORM_BUFFER, set.ubo);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, static_cast<GLsizeiptr>(frame.blockCount * kBlockStride),
                    frame.blocks);
  }
}

}  // namespace

bool Init(std::size_t vertexBufferBytes, std::size_t constantBufferBytes) {
  Shutdown();
  if (Program(0) == 0) return false;  // the others are built on first use
  SetupQuadIndices(vertexBufferBytes);
  for (UploadSet& set : g.sets) SetupUploadSet(set, vertexBufferBytes, constantBufferBytes);
  SetupSamplers();
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_SCISSOR_TEST);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  g.robust = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_robustness") ||
             epoxy_has_gl_extension("GL_KHR_robustness");
  g.ready = glGetError() == GL_NO_ERROR;
  return g.ready;
}

void Shutdown() {
  if (g.sampler != 0) glDeleteSamplers(1, &g.sampler);
  if (g.clampSampler != 0) glDeleteSamplers(1, &g.clampSampler);
  for (UploadSet& set : g.sets) {
    if (set.fence != nullptr) glDeleteSync(set.fence);
    if (set.ubo != 0) glDeleteBuffers(1, &set.ubo);
    if (set.vbo != 0) glDeleteBuffers(1, &set.vbo);
    if (set.vao != 0) glDeleteVertexArrays(1, &set.vao);
  }
  if (g.quadIndices != 0) glDeleteBuffers(1, &g.quadIndices);
  for (GLuint program : g.programs) {
    if (program != 0) glDeleteProgram(program);
  }
  g = Backend{};
}

void WaitForFrameBeforeLast() {
  UploadSet& set = g.sets[g.next];
  if (set.fence == nullptr) return;
  glClientWaitSync(set.fence, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(10) * 1000 * 1000 * 1000);
  glDeleteSync(set.fence);
  set.fence = nullptr;
}

void Submit(const FrameData& frame) {
  if (!g.ready) return;
  WaitForFrameBeforeLast();  // normally done already, when the frame began
  UploadSet& set = g.sets[g.next];
  Upload(frame, set);
  glBindVertexArray(set.vao);
  glDepthRange(0, 1);
  for (GLuint unit : {0u, 1u, 2u}) glBindSampler(unit, g.sampler);
  DrawState state;
  state.ubo = set.ubo;
  SetViewport(frame.targetWidth, frame.targetHeight, state);
  for (const Command& c : *frame.commands) {
    switch (c.kind) {
      case Command::Kind::Clear:
        ClearTarget(c);
        state.pipeline = -1;  // the clear changed the depth mask
        break;
      case Command::Kind::Viewport:
        SetViewport(c.width, c.height, state);
        break;
      case Command::Kind::Draw:
        ApplyDrawState(c, state);
        if (c.quads) {
          glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(c.vertexCount / 4 * 6),
                                   GL_UNSIGNED_INT, nullptr, static_cast<GLint>(c.firstVertex));
        } else {
          glDrawArrays(GL_TRIANGLES, static_cast<GLint>(c.firstVertex),
                       static_cast<GLsizei>(c.vertexCount));
        }
        break;
    }
  }
  set.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  g.next ^= 1;
  glFlush();
}

const char* RendererName() {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name != nullptr ? name : "";
}

long ProgramsBuilt() {
  return g.programsBuilt;
}

void WaitIdle() {
  if (g.ready) glFinish();
}

bool ResetDetected() {
  return g.robust && glGetGraphicsResetStatus() != GL_NO_ERROR;
}

std::uint32_t CreateTexture(int width, int height, const std::uint8_t* pixels) {
  if (!g.ready || width <= 0 || height <= 0) return 0;
  while (glGetError() != GL_NO_ERROR) {
  }
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  if (glGetError() != GL_NO_ERROR) {
    glDeleteTextures(1, &name);
    return 0;
  }
  return name;
}

void DeleteTexture(std::uint32_t name) {
  if (g.ready && name != 0) glDeleteTextures(1, &name);
}

}  // namespace gfx::backend
