// A graphics layer running on a real offscreen GL context, reset for every test.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "data/settings.h"
#include "render/graphics.h"
#include "render/render_mode.h"
#include "support/gl_context.h"
#include "support/pixels.h"

class GraphicsTest : public ::testing::Test {
 protected:
  static constexpr int kSize = 64;

  void SetUp() override {
    gl_.emplace(kSize, kSize);
    gfx::g_graphics = gfx::GraphicsState{};
    ASSERT_TRUE(gfx::InitGraphics());
    g_screen.width = g_screen.height = kSize;
    InvalidateRenderMode();
  }
  void TearDown() override {
    gfx::SetDrawObserver(nullptr);
    gfx::ShutdownGraphics();
    gl_.reset();
  }

  // Runs `draw` inside one frame cleared to `clear`, then reads the frame back.
  template <typename F>
  Readback Render(F&& draw, gfx::Vec4f clear = {0, 0, 0, 1}) {
    gfx::BeginFrame({kSize, kSize});
    gfx::glClearColor(clear[0], clear[1], clear[2], clear[3]);
    gfx::Clear();
    draw();
    gfx::EndFrame();
    return Readback(kSize, kSize);
  }

  std::optional<GlTestContext> gl_;
};
