// The weather and the traces of one race: snow spray, falling flakes, snow curtains, the
// wind and the track marks. The race screens own one; it listens to the integrator for the
// spray and draws itself into the race frame at its places in the depth order.
#pragma once

#include "effects/snow_curtains.h"
#include "effects/snow_flakes.h"
#include "effects/snow_spray.h"
#include "effects/track_marks.h"
#include "race/race_session.h"
#include "render/quad_batch.h"

// What a frame of a race screen moves.
enum class EffectsPhase {
  Intro,     // the start animation: the weather, the flakes without the camera's climb
  Racing,    // everything, and the rider's new track marks
  RaceOver,  // the weather and the spray still in the air, no new marks
};

class RaceEffects : public RaceStepObserver, public RaceFrameLayers {
 public:
  RaceEffects();

  // A new race: no spray, marks, flakes or curtains of the last one; flakes and curtains
  // of the setup's snow level around the camera and the body. Spray, flakes and curtains
  // each draw from a stream of their own, seeded from the race's seed: the same race
  // looks the same, and nothing they draw changes the race. Listens to `race`'s integrator
  // from now on.
  void Start(RaceSession& race);
  // One frame of `dt` seconds after the camera has moved; flakes and curtains drift with
  // the race's wind.
  void Update(const RaceSession& race, double dt, EffectsPhase phase);
  // The rider left the racing screen: the open track strip ends.
  void EndTrackStrip() { marks_.EndStrip(); }

  void AcceptedStep(const RacerBody& body, const Vec3& position, double h, double speed) override;
  void OverTerrain(const RaceSession& race) override;    // the track marks
  void OverObjects(const RaceSession& race) override;    // the spray
  void OverCharacter(const RaceSession& race) override;  // the flakes and the curtains

  const SnowSpray& Spray() const { return spray_; }
  const SnowFlakes& Flakes() const { return flakes_; }
  const SnowCurtains& Curtains() const { return curtains_; }
  const TrackMarkRing& Marks() const { return marks_; }

 private:
  SnowSpray spray_;
  SnowFlakes flakes_;
  SnowCurtains curtains_;
  TrackMarkRing marks_;
  gfx::QuadBatch batch_;
  // The parts of the particle picture's quadrants that can show, found when a race starts.
  ParticleShapes particleShapes_ = WholeParticleShapes();
  ParticleShapes flakeShapes_ = WholeParticleShapes();  // of the flakes' own picture
};
