// The weather and the traces of one race: snow spray, falling flakes, snow curtains, the
// wind and the track marks. The race screens own one; it listens to the integrator for the
// spray and draws itself into the race frame at its places in the depth order.
#pragma once

#include "effects/snow_curtains.h"
#include "effects/snow_flakes.h"
#include "effects/snow_spray.h"
#include "effects/track_marks.h"
#include "effects/wind_model.h"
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
  // of snow level `snow` around the camera and the body, the wind of level `wind` (both
  // 0..3), the wind handed to the physics. Listens to `race`'s integrator from now on.
  void Start(RaceSession& race, int snow, int wind);
  // One frame of `dt` seconds after the camera has moved; the wind goes to the physics.
  void Update(const RaceSession& race, double dt, EffectsPhase phase);
  // The rider left the racing screen: the open track strip ends.
  void EndTrackStrip() { marks_.EndStrip(); }

  void AcceptedStep(const RacerBody& body, const Vec3& position, double h, double speed) override;
  void OverTerrain(const RaceSession& race) override;    // the track marks
  void OverObjects(const RaceSession& race) override;    // the spray
  void OverCharacter(const RaceSession& race) override;  // the flakes and the curtains

  const WindModel& Wind() const { return wind_; }
  const SnowSpray& Spray() const { return spray_; }
  const SnowFlakes& Flakes() const { return flakes_; }
  const SnowCurtains& Curtains() const { return curtains_; }
  const TrackMarkRing& Marks() const { return marks_; }

 private:
  SnowSpray spray_;
  SnowFlakes flakes_;
  SnowCurtains curtains_;
  WindModel wind_;
  TrackMarkRing marks_;
  gfx::QuadBatch batch_;
  // The parts of the particle picture's quadrants that can show, found when a race starts.
  ParticleShapes particleShapes_ = WholeParticleShapes();
  ParticleShapes flakeShapes_ = WholeParticleShapes();  // of the flakes' own picture
};
