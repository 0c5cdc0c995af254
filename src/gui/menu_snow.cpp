/*
 * Keeps a vector of flakes in window fractions and steps them each frame under gravity, drag and a
 * push taken from the pointer's recent motion, then sends them all to one quad batch. SetPointer
 * only stores the newest position; Update turns its distance from the position at the previous
 * update into the push, so several reports between frames count as one move. UpdateAndDrawMenuSnow
 * fills the population whenever it is empty, then updates and draws it.
 */
#include "gui/menu_snow.h"

#include <algorithm>

#include "data/settings.h"
#include "render/drawables.h"
#include "render/texture.h"

MenuSnow g_menuSnow;

namespace {

constexpr double kFlakesPerPixel = 0.9765625;

}  // namespace

// r sets both size and speed: r near 0 gives a size near 11 and vy 0.05, r near 1 gives size 1 and
// vy 0.07; cell picks one of the texture's four quadrants.
MenuSnow::Flake MenuSnow::NewFlake(double x, double y) {
  Flake f;
  const double r = random_.Fraction();
  f.x = x;
  f.y = y;
  f.size = static_cast<float>((1 - r) * 10 + 1);
  f.vy = r * 0.02 + 0.05;
  f.cell = random_.Next() % 4;
  return f;
}

void MenuSnow::Init(int width) {
  flakes_.clear();
  // Truncated, so 1280 pixels give 1250 flakes; the batch keeps a quarter more room for flakes
  // added above that count.
  const auto count = static_cast<std::size_t>(kFlakesPerPixel * width);
  flakes_.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const double x = random_.Fraction();
    flakes_.push_back(NewFlake(x, random_.Fraction()));
  }
  batch_.Reserve(count + count / 4);
}

void MenuSnow::SetPointer(double x, double y) {
  // The first report copies itself into last, so the next update sees no move and gives no push.
  if (!havePointer_) {
    lastX_ = x;
    lastY_ = y;
    havePointer_ = true;
  }
  pointerX_ = x;
  pointerY_ = y;
}

void MenuSnow::Rebirth(Flake& f) {
  // A fresh flake at a random x just above the top edge (y in -0.05..0), with its velocity reset.
  const double y = random_.Fraction() * -0.05;
  f = NewFlake(random_.Fraction(), y);
}

void MenuSnow::Update(float dt, int width) {
  // The push of the pointer's move since the last update; none before a second report or
  // when no time has passed, so that the first update cannot divide by zero.
  pushX_ = pushY_ = 0;
  if (havePointer_ && sinceMove_ > 0) {
    // The move since the previous update over that update's dt: 0.1 of the window in 0.02 s gives
    // 0.1 × 0.5 / 0.02 = 2.5.
    pushX_ = std::clamp((pointerX_ - lastX_) * 0.5 / sinceMove_, -5.0, 5.0);
    pushY_ = std::clamp((pointerY_ - lastY_) * 0.5 / sinceMove_, -5.0, 5.0);
  }
  lastX_ = pointerX_;
  lastY_ = pointerY_;
  sinceMove_ = dt;
  const double t = dt, resting = kFlakesPerPixel * width;
  // i advances only when the flake at i stays; a removed flake is replaced by the last one, which
  // is then examined in the same slot.
  for (std::size_t i = 0; i < flakes_.size();) {
    Flake& f = flakes_[i];
    const double dx = f.x - pointerX_, dy = f.y - pointerY_;
    // The push falls off with squared distance: a size-10 flake under the pointer gets k = 1, one
    // 0.1 away gets 1 / (0.01 × 100 + 1) = 0.5.
    const double k = havePointer_ ? f.size / 10.0 / ((dx * dx + dy * dy) * 100 + 1) : 0;
    f.vx += (k * pushX_ - 0.4 * f.vx) * t;
    f.vy += (k * pushY_ + 0.015 - 0.4 * f.vy) * t;
    // Steps scale with size / 10, so a size-11 flake moves 11 times as far as a size-1 flake at
    // the same velocity.
    f.x = std::clamp(f.x + f.vx * t * f.size / 10, -0.05, 1.05);
    f.y += f.vy * t * f.size / 10;
    if (f.y > 1.05) {
      // Above the resting count, four in five flakes that fall out are removed instead of reborn.
      if (static_cast<double>(flakes_.size()) > resting && random_.Fraction() > 0.2) {
        f = flakes_.back();
        flakes_.pop_back();
        continue;
      }
      Rebirth(f);
    }
    ++i;
  }
  // At most one new flake per update, likelier the further the count is below 4000: 1250 flakes at
  // dt 1/60 give 2750 × 20 / 1000 / 60 ≈ 0.92.
  if (random_.Fraction() < (4000.0 - static_cast<double>(flakes_.size())) * t * 20 / 1000) {
    flakes_.push_back(NewFlake(random_.Fraction(), -0.05));
  }
}

void MenuSnow::Draw(int width, int height) {
  const CTexture* texture = GetCommonTexture(23);
  if (flakes_.empty() || texture == nullptr || texture->id == 0) return;
  Setup2DView();
  using namespace gfx;
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4ub(255, 255, 255, 255);
  const Vec4f color{1, 1, 1, 76 / 255.0f};
  for (const Flake& f : flakes_) {
    const float x = static_cast<float>(f.x * width);
    // Fractions count down from the top; the quad's y is measured up from the bottom, so y is
    // flipped.
    const float top = static_cast<float>(height - f.y * height);
    const float s0 = (f.cell % 2) * 0.5f, t0 = (f.cell / 2) * 0.5f;
    batch_.AddRect(texture->id, x, top - f.size, x + f.size, top, 0, s0, t0 + 0.5f, s0 + 0.5f, t0,
                   color);
  }
  batch_.Flush();
}

void UpdateAndDrawMenuSnow(float dt) {
  if (!g_settings.menu_snow) return;
  // The width is passed every frame, so a resize changes the resting count that Update removes
  // flakes down to.
  if (g_menuSnow.Count() == 0) g_menuSnow.Init(g_screen.width);
  g_menuSnow.Update(dt, g_screen.width);
  g_menuSnow.Draw(g_screen.width, g_screen.height);
}

void MenuSnowPointer(int x, int y) {
  // Positions are divided by the window size, so a zero-sized window reports nothing.
  if (!g_settings.menu_snow || g_screen.width <= 0 || g_screen.height <= 0) return;
  g_menuSnow.SetPointer(static_cast<double>(x) / g_screen.width,
                        static_cast<double>(y) / g_screen.height);
}
