/*
 * Turns the held RacingControls into the rider's steering, paddle, brake and jump state each
 * frame, steers the rider after the finish, and runs spins and flips. Holding jump starts a charge
 * with chargeStart, and releasing it sets beginJump, which JumpForce in physics consumes on the
 * next force evaluation.
 */
#include "race/controls.h"

#include <algorithm>
#include <cmath>

namespace {

void DecayTurnAnimation(RacerBody& b, double dt) {
  // Linear decay over 0.2 s: dt 0.05 keeps 75%, and dt of 0.2 or more zeroes it.
  b.turnAnimation = dt < 0.2 ? b.turnAnimation * (1 - dt / 0.2) : 0;
}

// Adds 0.15 turns per 0.05 s; a trick that leaves -1..1 is complete.
void Advance(double& progress, bool& a, bool& b, double sign, double dt) {
  // Example: dt 0.02 adds 0.06, so a full turn takes about 0.33 s.
  progress += sign * 0.15 * dt / 0.05;
  if (progress < -1 || progress > 1) {
    progress = 0;
    a = b = false;
  }
}

}  // namespace

void UpdateControls(RacerBody& b, RacingControls& c, double now, double dt) {
  // Analog steering overrides the keys, and holding both keys cancels them. The turn animation
  // climbs 2 per second and is clamped to -1..1.
  if (c.analogSteering) {
    b.turnFactor = c.analogValue;
    b.turnAnimation = std::clamp(b.turnAnimation + 2 * c.analogValue * dt, -1.0, 1.0);
  } else if (c.left != c.right) {
    double f = c.left ? -1 : 1;
    b.turnFactor = f;
    b.turnAnimation = std::clamp(b.turnAnimation + 2 * f * dt, -1.0, 1.0);
  } else {
    b.turnFactor = 0;
    DecayTurnAnimation(b, dt);
  }
  // A stroke starts only when none is running; PaddleForce ends it after 0.4 s.
  if ((c.paddle || c.padPaddle) && !b.paddling) {
    b.paddling = true;
    b.paddleStartTime = now;
  }
  b.braking = c.brake || c.padBrake;
  if (b.charging) {
    b.jumpAmount = std::min(now - c.chargeStart, 1.0);
  } else if (b.jumping) {
    // Each frame multiplies the last amount, so the jump strength falls faster than linearly over
    // its 0.2 s.
    b.jumpAmount = (1 - (now - b.jumpStartTime) / 0.2) * b.jumpAmount;
  } else {
    b.jumpAmount = 0;
  }
  // The charge check comes before the release check, so pressing and releasing are each seen on
  // their own frame.
  if (c.jump && !b.charging && !b.jumping) {
    b.charging = true;
    c.chargeStart = now;
  }
  if (!c.jump && b.charging) {
    b.charging = false;
    b.beginJump = true;
  }
}

void SteerAfterFinish(RacerBody& b, double dt) {
  double a = std::atan(b.velocity.x / b.velocity.z) * RAD_TO_DEG;
  if (std::fabs(a) > 5 && b.velocity.Length() > 5) {
    // 20 degrees off the fall line is a full turn: a 10-degree heading gives 0.5.
    b.turnFactor = std::clamp(a / 20, -1.0, 1.0);
    b.turnAnimation += 2 * b.turnFactor * dt;
  } else {
    b.turnFactor = 0;
    DecayTurnAnimation(b, dt);
  }
}

void AdvanceStunts(RacerBody& b, const RacingControls& c, bool high, double dt) {
  if (high && c.trick) {
    if (c.left) b.spinLeft = true;
    if (c.right) b.spinRight = true;
    if (c.paddle) b.flipForward = true;
    if (b.braking) b.flipBack = true;
  }
  if (b.spinLeft || b.spinRight)
    Advance(b.spinProgress, b.spinLeft, b.spinRight, b.spinLeft ? -1 : 1, dt);
  if (b.flipForward || b.flipBack)
    Advance(b.flipProgress, b.flipForward, b.flipBack, b.flipBack ? -1 : 1, dt);
}
