/*
 * Lays the rider's grooves as strips of quads in a fixed ring; once the ring is full, each new
 * quad takes the oldest one's slot. Each frame, Add decides whether the surface under the rider
 * takes marks. It then opens a strip with a start quad of zero length, gives that start its
 * length, or appends a new end quad and turns the previous end into a middle piece. EndStrip
 * closes the strip, dropping a start that never grew. AddQuads looks up the three common textures
 * once per call and draws from oldest to newest.
 */
#include "effects/track_marks.h"

#include <algorithm>
#include <cmath>

#include "render/texture.h"
#include "world/course.h"

int TrackAlpha(double distance) {
  // Example: distance 0 gives 127, 0.1 gives 63, and any distance of -0.2 or less gives 255.
  return static_cast<int>(std::min((0.2 - distance) / 0.4 * 255, 255.0));
}

TrackMarkRing::TrackMarkRing() : ring_(kCapacity) {}

void TrackMarkRing::Clear() {
  first_ = count_ = 0;
  open_ = false;
}

void TrackMarkRing::SetTextures(int start, int track, int stop) {
  textures_ = {start, track, stop};
}

TrackQuad& TrackMarkRing::Append() {
  if (count_ == kCapacity) {
    // When the ring is full, moving first_ forward makes Newest point at the slot the oldest quad
    // held.
    first_ = (first_ + 1) % kCapacity;  // the oldest quad becomes the newest
  } else {
    ++count_;
  }
  return Newest();
}

int TrackMarkRing::Add(const RacerBody& b, double dt, int detailLevel) {
  // This returns before EndStrip, so a strip that is already open stays open.
  if (detailLevel < 3) return -1;
  const Vec3& p = b.position;
  const int terrain = GetTerrainAt(p.x, p.z, 0.5);
  const auto& types = TerrainTypes();
  Vec3 side{-b.forwardAxis.z, 0, b.forwardAxis.x};
  // Only terrain types from 1 up whose trackmarks flag is set can mark. side is the horizontal
  // perpendicular of the forward axis, and it is zero when the forward axis is vertical.
  const bool marking = terrain > 0 && terrain < static_cast<int>(types.size()) &&
                       types[terrain].trackmarks && side.Normalize() > 0;
  Vec3 left = p - side * kHalfWidth, right = p + side * kHalfWidth;
  left.y = GetElevation(left.x, left.z);
  right.y = GetElevation(right.x, right.z);
  const double distance = GetSurfacePlane(p.x, p.z).Distance(p);
  // The strip ends where the two edges differ by more than 0.7 m in height, or where the rider is
  // 0.2 m or more above the surface's tangent plane.
  if (!marking || std::fabs(left.y - right.y) > kMaxSideDrop || distance >= kMaxDistance) {
    EndStrip();
    return terrain;
  }
  left.y += kLift, right.y += kLift;
  const Vec3 leftNormal = GetSurfaceNormal(left.x, left.z);
  const Vec3 rightNormal = GetSurfaceNormal(right.x, right.z);

  if (!open_) {
    // A start without length: the next quad takes its place as the strip's start piece.
    TrackQuad& q = Append();
    q.corners = {left, right, right, left};
    q.normals = {leftNormal, rightNormal, rightNormal, leftNormal};
    q.u = {0, 1, 1, 0};
    q.v = {0, 0, 0, 0};
    q.piece = kTrackStart;
  } else {
    TrackQuad& previous = Newest();
    // A start whose corners 0 and 3 coincide has no length yet, so this quad takes its place.
    const bool replaceStart =
        previous.piece == kTrackStart && previous.corners[0] == previous.corners[3];
    // The copy keeps the old far edge, because q may be previous itself and has its corners
    // overwritten.
    const TrackQuad from = previous;
    TrackQuad& q = replaceStart ? previous : Append();
    // Only the newest quad is the end; the quad it follows becomes a middle piece.
    if (!replaceStart && from.piece == kTrackEnd) previous.piece = kTrackMiddle;
    q.corners = {from.corners[3], from.corners[2], right, left};
    q.normals = {from.normals[3], from.normals[2], rightNormal, leftNormal};
    q.u = {0, 1, 1, 0};
    const float v0 = from.v[3];
    const float v1 =
        replaceStart ? 1.0f : static_cast<float>(v0 + dt * b.velocity.Length() / kRepeat);
    q.v = {v0, v0, v1, v1};
    q.piece = replaceStart ? kTrackStart : kTrackEnd;
  }
  Newest().alpha = TrackAlpha(distance);
  open_ = true;
  return terrain;
}

void TrackMarkRing::EndStrip() {
  if (!open_) return;
  open_ = false;
  TrackQuad& q = Newest();
  // A start that never grew is removed by shrinking count_.
  if (q.piece == kTrackStart && q.corners[0] == q.corners[3]) {
    --count_;  // a start that never grew: nothing to show
    return;
  }
  q.piece = kTrackEnd;
}

void TrackMarkRing::AddQuads(gfx::QuadBatch& batch) const {
  std::array<unsigned, 3> ids{};
  for (int i = 0; i < 3; ++i) {
    const CTexture* t = textures_[i] >= 0 ? GetCommonTexture(textures_[i]) : nullptr;
    // A missing index (-1) or a missing texture gives id 0, and pieces with that id are skipped.
    ids[i] = t != nullptr ? t->id : 0;
  }
  for (std::size_t i = 0; i < count_; ++i) {
    const TrackQuad& q = Quad(i);
    const unsigned texture = ids[q.piece];
    if (texture == 0) continue;
    const bool whole = q.piece != kTrackMiddle;
    const float alpha = q.alpha / 255.0f;
    gfx::Vertex v[4];
    for (int k = 0; k < 4; ++k) {
      const Vec3& c = q.corners[k];
      const Vec3& n = q.normals[k];
      // Start and end pieces run t from 0 at corners 0 and 1 to 1 at corners 2 and 3, showing
      // their picture whole; middle pieces use v, so the picture repeats along the strip.
      const float t = whole ? (k < 2 ? 0.0f : 1.0f) : q.v[k];
      v[k] = {{static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.z)},
              {static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.z)},
              {q.u[k], t},
              {1, 1, 1, alpha}};
    }
    batch.Add(texture, v[0], v[1], v[2], v[3]);
  }
}
