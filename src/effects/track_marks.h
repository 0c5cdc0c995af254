// The grooves the rider leaves in the snow: strips of quads lying on the terrain, each
// strip a start piece, middle pieces and an end piece, kept in a ring of the newest 10000.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "math/vec_math.h"
#include "race/racer_body.h"
#include "render/quad_batch.h"

enum TrackPiece { kTrackStart = 0, kTrackMiddle = 1, kTrackEnd = 2 };

struct TrackQuad {
  // Corners 0 and 1 (left, right) are shared with the previous quad, 2 and 3 (right, left)
  // are the new ones; so the four run round the quad.
  std::array<Vec3, 4> corners;
  std::array<Vec3, 4> normals;
  // u across the groove (0 left, 1 right); v along it, running on over the whole strip at
  // one repeat of the track picture per 0.7 m. Start and end pieces show their own
  // pictures whole, whatever v says.
  std::array<float, 4> u{}, v{};
  int piece = kTrackStart;
  int alpha = 255;  // 0..255
};

// Alpha of a quad laid `distance` metres above the surface's tangent plane (below 0.2).
int TrackAlpha(double distance);

class TrackMarkRing {
 public:
  static constexpr std::size_t kCapacity = 10000;
  static constexpr double kHalfWidth = 0.35;   // metres from the rider to each groove edge
  static constexpr double kLift = 0.08;        // metres above the terrain
  static constexpr double kRepeat = 0.7;       // metres per repeat of the track picture
  static constexpr double kMaxSideDrop = 0.7;  // metres between the two edges
  static constexpr double kMaxDistance = 0.2;  // metres above the surface

  TrackMarkRing();

  // One frame of `dt` seconds of the rider at `detailLevel`: extends the open strip, starts
  // a new one, or ends it where the rider cannot leave marks. Returns the terrain type under
  // the rider, or -1 (also below detail level 3).
  int Add(const RacerBody& body, double dt, int detailLevel);
  // The newest quad becomes the end piece and the strip is closed.
  void EndStrip();
  void Clear();
  // The common textures of the start, track and end pieces (-1 = none: not drawn).
  void SetTextures(int start, int track, int stop);
  // Every quad with a picture, oldest first, one texture per piece type.
  void AddQuads(gfx::QuadBatch& batch) const;

  std::size_t Count() const { return count_; }
  // The i-th quad from the oldest.
  const TrackQuad& Quad(std::size_t i) const { return ring_[(first_ + i) % kCapacity]; }
  bool StripOpen() const { return open_; }

 private:
  TrackQuad& Newest() { return ring_[(first_ + count_ - 1) % kCapacity]; }
  TrackQuad& Append();

  std::vector<TrackQuad> ring_;
  std::size_t first_ = 0, count_ = 0;
  bool open_ = false;
  std::array<int, 3> textures_{-1, -1, -1};
};
