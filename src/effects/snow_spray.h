// Snow thrown up where the rider carves and brakes: small camera-facing squares that fly,
// fall, grow and fade within a second.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "math/random_stream.h"
#include "math/vec_math.h"
#include "race/racer_body.h"
#include "render/quad_batch.h"

struct SprayParticle {
  Vec3 position, velocity;  // metres, metres per second
  int variant = 0;          // quadrant 0..3 of the particle picture
  double baseSize = 0;
  double size = 0.035;  // side of the square, metres
  double age = 0;       // seconds; negative while the particle waits to be shown
  double deathAge = 0;  // seconds
  double alpha = 1;     // 0..1
};

// How many particles a sub-step throws at the rider's left (-0.225 m) and right (+0.225 m)
// spray point, before the fractions are rolled: they grow with speed (full from 40 m/s),
// steering, the steering pose and braking, and with the step's length `h`.
struct SprayCounts {
  double left = 0, right = 0;
};
SprayCounts SprayAmounts(const RacerBody& body, double h, double speed);

// The texture square of quadrant `variant` (0..3: column variant % 2, row variant / 2 from
// the top) of the 2 x 2 particle picture.
struct Quadrant {
  float s0, s1, tTop, tBottom;
};
Quadrant ParticleQuadrant(int variant);

// The part of a particle's square that can show: its box in texture coordinates and where
// that box lies on the square (x across from the left, y up from the bottom, 0..1).
struct ParticleShape {
  Quadrant box;
  float x0, x1, y0, y1;
};
using ParticleShapes = std::array<ParticleShape, 4>;  // by variant

// Every quadrant whole.
ParticleShapes WholeParticleShapes();
// Each quadrant of a 2 x 2 particle picture (RGBA rows from the top) cut to the box, within
// the quadrant, of the samples that read a texel of alpha above 0, its neighbours' beside
// its edges included (texel x is read from [x - 0.5, x + 1.5), and half a texel is spared).
// A particle drawn as its box shows the same pixels as its whole square: every other
// sample has alpha 0, which the alpha test drops. A quadrant without such texels gives an
// empty box; a picture without pixels, or of an odd size, whole quadrants.
ParticleShapes FindParticleShapes(const std::vector<std::uint8_t>& rgba, int width, int height);

class SnowSpray {
 public:
  static constexpr std::size_t kCapacity = 10000;

  SnowSpray();

  // Removes every particle; the next race may report the cap again.
  void Clear();
  // Starts the spray's own stream of random numbers again (it draws from no other).
  void Seed(unsigned seed) { random_.Seed(seed); }
  // After an accepted integrator step ending at `position`: spray from both points of the
  // rider's boards on a surface that throws spray, unless the rider is above it.
  void Emit(const RacerBody& body, const Vec3& position, double h, double speed);
  // `n` particles at `point` flying at about `velocity`. Beyond kCapacity the rest are
  // dropped, and that is reported once per race.
  void Create(const Vec3& point, const Vec3& velocity, int n);
  // Ages, moves and fades every particle; the dead ones are removed.
  void Update(double dt);
  // The shown particles as squares facing the camera (`right`, `up`: its unit axes),
  // coloured `color` with the particle's fade in the alpha, each the part of its square
  // that `shapes` gives for its variant.
  void AddQuads(gfx::QuadBatch& batch, unsigned texture, const Vec3& right, const Vec3& up,
                const gfx::Vec4f& color, const ParticleShapes& shapes) const;

  const std::vector<SprayParticle>& Particles() const { return particles_; }

 private:
  std::vector<SprayParticle> particles_;
  bool capReported_ = false;
  RandomStream random_;
};
