/*
 * Throws snow spray from two points beside the rider and draws it as camera-facing squares. Emit
 * checks the surface under the rider, gets fractional counts from SprayAmounts and rolls them into
 * whole numbers. Create then spawns particles with random jitter in position, start delay,
 * lifetime and velocity, into a vector capped at kCapacity. Update ages, moves, fades and grows
 * the particles, applies gravity, and removes dead ones by moving the last particle into their
 * place. FindParticleShapes cuts each quadrant of the particle picture down to the box that can
 * pass the alpha test, and AddQuads draws only that box.
 */
#include "effects/snow_spray.h"

#include <algorithm>
#include <cmath>

#include "data/message_log.h"
#include "world/course.h"

namespace {

constexpr double kPointOffset = 0.225;  // metres from the rider's centre line
constexpr double kGravity = 9.81;

// A count below 1 is one particle with that chance; above, it is truncated.
int Roll(double count, RandomStream& random) {
  // Example: 0.3 gives one particle with chance 0.3, and 2.7 gives 2, dropping the fraction.
  if (count < 1) return random.Fraction() < count ? 1 : 0;
  return static_cast<int>(count);
}

}  // namespace

Quadrant ParticleQuadrant(int variant) {
  // Quadrant's fields are {s0, s1, tTop, tBottom}. Variant 3 gives s 0.5..1 and t 0.5..1, the
  // bottom-right quadrant, since rows count from the top.
  const float s0 = (variant % 2) * 0.5f, t0 = (variant / 2) * 0.5f;
  return {s0, s0 + 0.5f, t0, t0 + 0.5f};
}

ParticleShapes WholeParticleShapes() {
  ParticleShapes shapes;
  for (int v = 0; v < 4; ++v) shapes[v] = {ParticleQuadrant(v), 0, 1, 0, 1};
  return shapes;
}

namespace {

// Quadrant `variant`'s box of samples reading visible texels; see FindParticleShapes.
ParticleShape QuadrantShape(const std::vector<std::uint8_t>& rgba, int width, int height,
                            int variant) {
  // Each visible texel x widens the box to [x - 1, x + 2): its read range [x - 0.5, x + 1.5) plus
  // the spared half texel. Example: with qw = 32, one visible texel at x = 10 in quadrant 0 gives
  // x0 = 9/32 and x1 = 12/32.
  const int qw = width / 2, qh = height / 2;
  const int X0 = (variant % 2) * qw, Y0 = (variant / 2) * qh;  // texels, rows from the top
  // The box starts inside out, so the first visible texel sets both edges; if bx1 is still below
  // bx0 after the scan, nothing was found.
  int bx0 = X0 + qw, bx1 = X0, by0 = Y0 + qh, by1 = Y0;
  // The scan reaches one texel into the neighbouring quadrants, clamped to the picture, because
  // samples near the quadrant edge can read those texels.
  for (int y = std::max(Y0 - 1, 0); y <= std::min(Y0 + qh, height - 1); ++y) {
    for (int x = std::max(X0 - 1, 0); x <= std::min(X0 + qw, width - 1); ++x) {
      if (rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 3] == 0) continue;
      bx0 = std::min(bx0, x - 1), bx1 = std::max(bx1, x + 2);
      by0 = std::min(by0, y - 1), by1 = std::max(by1, y + 2);
    }
  }
  if (bx1 < bx0) {
    bx0 = bx1 = X0, by0 = by1 = Y0;  // nothing shows: an empty box at the top-left corner
  } else {
    bx0 = std::max(bx0, X0), bx1 = std::min(bx1, X0 + qw);
    by0 = std::max(by0, Y0), by1 = std::min(by1, Y0 + qh);
  }
  const float W = static_cast<float>(width), H = static_cast<float>(height);
  // Texel rows count from the top, but the square's y counts up from the bottom, so y0 comes from
  // by1 and y1 from by0. A box covering the whole quadrant gives y0 = 0 and y1 = 1.
  return {{bx0 / W, bx1 / W, by0 / H, by1 / H},
          static_cast<float>(bx0 - X0) / qw,
          static_cast<float>(bx1 - X0) / qw,
          static_cast<float>(Y0 + qh - by1) / qh,
          static_cast<float>(Y0 + qh - by0) / qh};
}

}  // namespace

ParticleShapes FindParticleShapes(const std::vector<std::uint8_t>& rgba, int width, int height) {
  // Pictures that are too small, of odd size, or whose buffer is too short for width * height RGBA
  // texels all fall back to whole quadrants.
  if (width < 2 || height < 2 || width % 2 != 0 || height % 2 != 0 ||
      rgba.size() < static_cast<std::size_t>(width) * height * 4) {
    return WholeParticleShapes();
  }
  ParticleShapes shapes;
  for (int v = 0; v < 4; ++v) shapes[v] = QuadrantShape(rgba, width, height, v);
  return shapes;
}

SprayCounts SprayAmounts(const RacerBody& b, double h, double speed) {
  // f reaches 1 at 40 m/s. The steering pose (T) and steering (U) feed only the side their sign
  // points to, while braking (K) feeds both sides. Example: h = 0.01 and speed = 20 give f = 0.5,
  // T = 15, U = 2.5 and K = 10; a turnAnimation of -0.4 adds 6 to the left side.
  const double f = std::min(speed / 40, 1.0);
  const double T = h * 3000 * f, U = h * 500 * f, K = b.braking ? h * 2000 * f : 0;
  SprayCounts c;
  c.left = (b.turnFactor <= 0 ? -b.turnFactor * U : 0) + K +
           (b.turnAnimation <= 0 ? -b.turnAnimation * T : 0);
  c.right = (b.turnFactor >= 0 ? b.turnFactor * U : 0) + K +
            (b.turnAnimation >= 0 ? b.turnAnimation * T : 0);
  return c;
}

SnowSpray::SnowSpray() {
  // Reserving the whole cap keeps push_back from reallocating as long as the cap holds.
  particles_.reserve(kCapacity);
}

void SnowSpray::Clear() {
  particles_.clear();
  // Resetting the flag lets the cap message appear once per race.
  capReported_ = false;
}

void SnowSpray::Emit(const RacerBody& b, const Vec3& position, double h, double speed) {
  const double ground = GetElevation(position.x, position.z);
  const int terrain = GetTerrainAt(position.x, position.z, 0.5);
  const auto& types = TerrainTypes();
  // Spray comes only from a terrain type within the table whose part flag is set, and only when
  // the rider is not above the ground.
  if (terrain < 0 || terrain >= static_cast<int>(types.size()) || !types[terrain].part) return;
  if (position.y > ground) return;
  const Vec3 side = Cross(b.forwardAxis, b.upAxis);
  const Vec3 base{position.x, ground, position.z};
  const SprayCounts counts = SprayAmounts(b, h, speed);
  // tilt grows by 1.6 per m/s and is capped at ±80; lift is capped at 2, which happens from about
  // 6.7 m/s. The left direction tilts one way about the forward axis and the right the other, so
  // the two plumes lean apart.
  const double tilt = speed * 80 / 50, lift = std::min(0.3 * speed, 2.0);
  const Vec3 leftUp =
      TransformDirection(Mat4::RotationAboutAxis(b.forwardAxis, std::max(-tilt, -80.0)), b.upAxis);
  const Vec3 rightUp =
      TransformDirection(Mat4::RotationAboutAxis(b.forwardAxis, std::min(tilt, 80.0)), b.upAxis);
  Create(base - side * kPointOffset, leftUp * lift, Roll(counts.left, random_));
  Create(base + side * kPointOffset, rightUp * lift, Roll(counts.right, random_));
}

void SnowSpray::Create(const Vec3& point, const Vec3& velocity, int n) {
  if (n <= 0) return;
  // n is cut to the room that is left, which is 0 when the vector is full.
  if (particles_.size() + n > kCapacity) {
    if (!capReported_) LogMessage("maximum number of particles exceeded");
    capReported_ = true;
    n = static_cast<int>(kCapacity - particles_.size());
  }
  const double speed = velocity.Length();
  for (int i = 0; i < n; ++i) {
    SprayParticle p;
    // Jitters the start position by up to ±4 cm in x and z.
    const double dx = (random_.Fraction() - 0.5) * 0.08;
    const double dz = (random_.Fraction() - 0.5) * 0.08;
    p.position = point + Vec3{dx, 0, dz};
    p.variant = static_cast<int>(random_.Fraction() * 3.999);
    p.baseSize = (random_.Fraction() + 0.5) * 0.12;
    // A start age between -0.2 and 0 staggers when particles appear. Update does not move them and
    // AddQuads does not draw them until their age reaches 0.
    p.age = random_.Fraction() * -0.2;
    p.deathAge = random_.Fraction();
    // Each velocity axis gets up to ±0.4 times the launch speed added.
    const double vx = (random_.Fraction() - 0.5) * 0.8 * speed;
    const double vy = (random_.Fraction() - 0.5) * 0.8 * speed;
    const double vz = (random_.Fraction() - 0.5) * 0.8 * speed;
    p.velocity = velocity + Vec3{vx, vy, vz};
    particles_.push_back(p);
  }
}

void SnowSpray::Update(double dt) {
  for (std::size_t i = 0; i < particles_.size(); ++i) {
    SprayParticle& p = particles_[i];
    p.age += dt;
    if (p.age < 0) continue;
    p.position += p.velocity * dt;
    // A particle more than 3 m below the terrain is killed by pushing its age past deathAge.
    if (p.position.y < GetElevation(p.position.x, p.position.z) - 3) p.age = p.deathAge + 1;
    if (p.age >= p.deathAge) {
      // The last particle takes this place and waits for the next frame.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    // At this point age is at least 0 and below deathAge, so deathAge is positive and the division
    // holds. alpha falls from 1 to 0 while size grows from 0.035 to 0.12. Example: at age 0.25 of
    // 0.5, alpha is 0.5 and size is 0.0775.
    p.alpha = (p.deathAge - p.age) / p.deathAge;
    p.size = p.age / p.deathAge * 0.085 + 0.035;
    // Gravity is applied after the move, so the first step uses the launch velocity unchanged.
    p.velocity.y -= kGravity * dt;
  }
}

void SnowSpray::AddQuads(gfx::QuadBatch& batch, unsigned texture, const Vec3& right, const Vec3& up,
                         const gfx::Vec4f& color, const ParticleShapes& shapes) const {
  for (const SprayParticle& p : particles_) {
    if (p.age < 0) continue;
    const ParticleShape& shape = shapes[static_cast<std::size_t>(p.variant & 3)];
    const Quadrant& q = shape.box;
    const Vec3 r = right * p.size, u = up * p.size;  // the whole square's width and height
    // Here the particle's position is the square's centre.
    const Vec3 bottomLeft = p.position - r * 0.5 - u * 0.5;
    const float a = color[3] * static_cast<float>(p.alpha);
    auto corner = [&](float x, float y, float s, float t) {
      const Vec3 c = bottomLeft + r * x + u * y;
      return gfx::Vertex{
          {static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.z)},
          {0, 0, 1},
          {s, t},
          {color[0], color[1], color[2], a}};
    };
    batch.Add(texture, corner(shape.x0, shape.y0, q.s0, q.tBottom),
              corner(shape.x1, shape.y0, q.s1, q.tBottom), corner(shape.x1, shape.y1, q.s1, q.tTop),
              corner(shape.x0, shape.y1, q.s0, q.tTop));
  }
}
