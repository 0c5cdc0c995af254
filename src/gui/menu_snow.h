// The snow that falls over the menu screens and swirls away from the pointer. Flakes live
// in window fractions (0..1 across and down), so a resized window keeps its snow; the
// resting population is 0.9765625 flakes per pixel of window width (1250 at 1280 pixels).
// All flakes go to the graphics layer as one draw through a quad batch.
#pragma once

#include <vector>

#include "math/random_stream.h"
#include "render/quad_batch.h"

class MenuSnow {
 public:
  // Replaces the flakes with the resting population for a window `width` pixels wide,
  // scattered over the window.
  void Init(int width);
  // Starts the snow's own stream of random numbers again (it draws from no other).
  void Seed(unsigned seed) { random_.Seed(seed); }
  // The pointer at (x, y) as window fractions. The first report sets no push: it only
  // gives the starting point of the pointer's moves.
  void SetPointer(double x, double y);
  // Moves the flakes by `dt` seconds: gravity, drag, the pointer's push; flakes that fall
  // out at the bottom are reborn above the window or removed above the resting count.
  void Update(float dt, int width);
  // Every flake with the snow texture (common texture 23) over a 2D view of the window.
  void Draw(int width, int height);

  std::size_t Count() const { return flakes_.size(); }
  // The push the pointer's last moves give (window fractions per second, each within ±5).
  double PushX() const { return pushX_; }
  double PushY() const { return pushY_; }

 private:
  struct Flake {
    double x = 0, y = 0;    // window fractions
    double vx = 0, vy = 0;  // window fractions per second
    float size = 1;         // pixels
    int cell = 0;           // quadrant of the snow texture
  };
  Flake NewFlake(double x, double y);
  void Rebirth(Flake& f);

  std::vector<Flake> flakes_;
  double pointerX_ = 0, pointerY_ = 0, lastX_ = 0, lastY_ = 0;
  bool havePointer_ = false;
  double sinceMove_ = 0;  // seconds since the pointer was last reported
  double pushX_ = 0, pushY_ = 0;
  gfx::QuadBatch batch_{1024};
  RandomStream random_;
};

// One for the whole run: the snow goes on from one menu screen to the next.
extern MenuSnow g_menuSnow;

// What every menu screen does each frame when the option is on: advance and draw the
// snow over the current window.
void UpdateAndDrawMenuSnow(float dt);
// The pointer update every menu screen makes when the pointer moves.
void MenuSnowPointer(int x, int y);
