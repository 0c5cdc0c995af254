// Distant walls of snow circling the rider: three curtains of cells standing on circles
// around the body, swaying with six shared oscillators and the wind, sinking and coming
// back at the top.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "math/random_stream.h"
#include "math/vec_math.h"
#include "render/picture_parts.h"
#include "render/quad_batch.h"

struct CurtainCell {
  double x = 0, y = 0, z = 0;  // world position of the cell's centre
  float angle = 0;             // degrees around the rider; 0 straight down the course (-z)
  float height = 0;            // metres relative to the rider
};

struct CurtainOscillator {
  double minimum = 0, maximum = 0, value = 0;
  bool rising = true;
};

// A part of a curtain picture that can show through the alpha test, in texture coordinates
// (0..1, t from the top).
using CurtainSprite = PicturePart;

struct SnowCurtain {
  static constexpr int kMaxRows = 8, kMaxColumns = 16;
  int rows = 0, columns = 0;
  double radius = 0, cellSize = 0, fallSpeed = 0;
  double startAngle = 0, endAngle = 0, angleStep = 0;  // degrees
  double bottom = 0;                                   // metres below the rider
  int texture = 0;                                     // common texture 41, 42 or 43
  std::array<int, kMaxRows> rowOscillator{};           // 0..5
  std::vector<CurtainCell> cells;                      // column by column, rows within
  std::vector<CurtainSprite> sprites;                  // of the picture, found by Init
  CurtainCell& Cell(int column, int row) { return cells[column * rows + row]; }
  const CurtainCell& Cell(int column, int row) const { return cells[column * rows + row]; }
};

// A curtain of `rows` rows on a circle of `radius` with square cells of side `cellSize`,
// as many columns (at most 16) as fit from `startAngle` to -startAngle; type 1..3.
SnowCurtain MakeCurtain(int rows, double radius, double cellSize, double fallSpeed,
                        double startAngle, double bottom, int type);
// Where a cell at `angle` degrees and `height` stands around `centre` on a circle of
// `radius`: angle 0 ahead down the course (-z), +-90 across, beyond +-90 behind.
Vec3 CurtainCellPosition(const Vec3& centre, double radius, double angle, double height);

// The parts of an RGBA picture (rows from the top) that the alpha test at 0.5 can let
// through (FindPictureParts of texels of alpha 128 or more, the picture repeating at its
// edges). A curtain picture is mostly empty sky; drawing only these boxes gives the same
// picture for a small part of the pixel work.
std::vector<CurtainSprite> FindCurtainSprites(const std::vector<std::uint8_t>& rgba, int width,
                                              int height);

// The cells of `curtain` as squares of its cell size facing the rider, with `texture`, each
// drawn as the parts `sprites` of its picture; cells outside the current view frustum are
// left out.
void AddCurtainQuads(gfx::QuadBatch& batch, const SnowCurtain& curtain, unsigned texture,
                     const std::vector<CurtainSprite>& sprites, const gfx::Vec4f& color);

class SnowCurtains {
 public:
  static constexpr int kOscillators = 6;

  // The three curtains of snow level 1..3 around `body` (none for other levels), with
  // fresh oscillators; reads which parts of the curtain pictures can show.
  void Init(int level, const Vec3& body);
  // Starts the curtains' own stream of random numbers again (they draw from no other).
  void Seed(unsigned seed) { random_.Seed(seed); }
  // Sways, drifts with the wind's x (`windX`) and sinks every cell, keeping it around `body`.
  void Update(double dt, const Vec3& body, double windX);
  // Each cell as a square facing the rider, with its curtain's texture, in `color`; a
  // curtain whose picture is missing is left out.
  void AddQuads(gfx::QuadBatch& batch, const gfx::Vec4f& color) const;

  const std::vector<SnowCurtain>& Curtains() const { return curtains_; }
  const std::array<CurtainOscillator, kOscillators>& Oscillators() const { return oscillators_; }

 private:
  std::vector<SnowCurtain> curtains_;
  std::array<CurtainOscillator, kOscillators> oscillators_{};
  RandomStream random_;
};
