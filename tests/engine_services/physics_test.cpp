/*
 * Checks the physics wrapper through its public calls, with positions in pixels, masses and
 * impulses in metric units and angles in degrees, at 30 pixels per metre. Bodies and joints are
 * created through the world and then addressed by ids, and step() advances the simulation by a
 * sixtieth of a second and reports poses through callbacks. Expected values are computed from the
 * formulas of mechanics instead of being copied from a run.
 */
#include "engine/physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace eng {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

struct Pose {
  float x, y, rot;
};

TEST(PhysicsTest, GravityMovesBodiesAndEveryStepReportsThePose) {
  Physics world({.gravityX = 0, .gravityY = 12});
  std::vector<Pose> poses;
  BodyId coin =
      world.addBody({.x = 100, .y = 50, .radius = 20, .density = 0.1f, .onPose = [&](float x, float y, float r) {
                       poses.push_back({x, y, r});
                     }});
  int staticCalls = 0;
  world.addBody(
      {.type = BodyType::staticBody, .x = 0, .y = 5000, .width = 10, .height = 10, .onPose = [&](float, float, float) {
         ++staticCalls;
       }});
  for (int i = 0; i < 60; ++i) world.step();

  ASSERT_EQ(poses.size(), 60u);
  EXPECT_EQ(staticCalls, 0);
  // One second of 12 m/s² at 30 px per metre, stepped semi-implicitly:
  // 12 * dt² * n(n+1)/2 metres.
  const float expected = 50 + 12.0f / 3600 * 60 * 61 / 2 * 30;
  // The sum is 12 / 3600 * 1830 = 6.1 m, or 183 px, giving y = 233. The continuous formula would
  // give 230, so the tolerance of 0.5 tells the two apart.
  EXPECT_NEAR(poses.back().y, expected, 0.5f);
  EXPECT_FLOAT_EQ(poses.back().x, 100);
  EXPECT_FLOAT_EQ(poses.back().y, world.y(coin));
  EXPECT_NEAR(world.linearVelocityY(coin), 12 * 30, 0.5f);

  world.setPaused(true);
  world.step();
  // A paused step must not even report poses, so the count stays at 60.
  EXPECT_EQ(poses.size(), 60u);
  world.setPaused(false);
  world.setGravity(0, 0);
  EXPECT_FLOAT_EQ(world.gravityY(), 0);
}

TEST(PhysicsTest, TorqueAndImpulsesUseMetresAndDegrees) {
  Physics world({.gravityX = 0, .gravityY = 0});
  // The daily wheel's disc: radius 350 px, density 0.1.
  BodyId disc = world.addBody({.x = 400, .y = 300, .radius = 350, .density = 0.1f, .bounce = 0.2f});
  const float r = 350.0f / 30;
  const float mass = 0.1f * kPi * r * r;
  EXPECT_NEAR(world.mass(disc), mass, mass * 1e-4f);

  world.applyTorque(disc, 5000000);
  world.step();
  // A solid disc has inertia m * r² / 2. Here r is 11.67 m, the mass about 42.8 and the inertia
  // about 2910, so one step of the torque gives about 28.6 rad/s, or 1641 degrees per second.
  const float inertia = 0.5f * mass * r * r;
  const float omegaDeg = 5000000 / inertia / 60 * 180 / kPi;
  EXPECT_NEAR(world.angularVelocity(disc), omegaDeg, omegaDeg * 1e-3f);
  EXPECT_GT(world.rotation(disc), 0) << "positive torque turns clockwise on screen";
  world.step();
  EXPECT_NEAR(world.angularVelocity(disc), omegaDeg, omegaDeg * 1e-3f) << "torque lasts one step";

  // Snap back to rest, as the wheel does before its tween.
  world.setTransform(disc, 400, 300, 0);
  // The spin is zeroed as well as the pose, or the next step would turn the disc away from 0
  // again.
  world.setAngularVelocity(disc, 0);
  world.step();
  EXPECT_FLOAT_EQ(world.rotation(disc), 0);
  world.setAngularVelocity(disc, 90);
  EXPECT_NEAR(world.angularVelocity(disc), 90, 1e-3);
  world.setAngularDamping(disc, 5);
  for (int i = 0; i < 30; ++i) world.step();
  // Half a second at damping 5 scales the speed by roughly e^-2.5, from 90 to about 8, well under
  // the limit of 18.
  EXPECT_LT(world.angularVelocity(disc), 90 * 0.2f);

  // A coin: impulse in N·s changes the velocity by J/m, in pixels per second.
  BodyId coin = world.addBody({.x = 0, .y = 0, .radius = 30, .density = 0.1f, .friction = 0, .bounce = 10});
  const float coinMass = world.mass(coin);
  // The point (0, 0) is the coin's centre, so the push has no lever arm and must not spin it. With
  // a radius of 1 m the mass is about 0.314, and an impulse of 1 adds about 95 px/s.
  world.applyLinearImpulse(coin, 1, -0.5f, 0, 0);
  EXPECT_NEAR(world.linearVelocityX(coin), 1 / coinMass * 30, 1e-2);
  EXPECT_NEAR(world.linearVelocityY(coin), -0.5f / coinMass * 30, 1e-2);
  EXPECT_NEAR(world.angularVelocity(coin), 0, 1e-4);
  world.applyLinearImpulse(coin, 0, 1, 30, 0);  // below-right of the centre: spins it
  EXPECT_GT(world.angularVelocity(coin), 0);
  world.setLinearVelocity(coin, 60, 0);
  EXPECT_NEAR(world.linearVelocityX(coin), 60, 1e-3);
  float before = world.angularVelocity(coin);
  world.applyAngularImpulse(coin, 1);
  EXPECT_GT(world.angularVelocity(coin), before);
}

TEST(PhysicsTest, BodiesOfOneGroupPassThroughEachOtherButMeetTheRest) {
  Physics world({.gravityX = 0, .gravityY = 0});
  BodyId a = world.addBody({.x = 100, .y = 100, .radius = 20, .group = 1});
  BodyId b = world.addBody({.x = 100, .y = 100, .radius = 20, .group = 1});
  // Both circles share one centre, the deepest overlap possible, so any contact between them would
  // show as movement.
  world.step();
  EXPECT_FLOAT_EQ(world.x(a), 100);
  EXPECT_FLOAT_EQ(world.x(b), 100);

  // An ungrouped body over them is pushed out, and pushes them.
  BodyId c = world.addBody({.x = 110, .y = 100, .radius = 20});
  for (int i = 0; i < 10; ++i) world.step();
  EXPECT_GT(world.x(c), 115);
  EXPECT_LT(world.x(a), 100);
  EXPECT_LT(world.x(b), 100);
  // Two ungrouped bodies meet as before.
  BodyId d = world.addBody({.x = 300, .y = 300, .radius = 20});
  BodyId e = world.addBody({.x = 305, .y = 300, .radius = 20});
  for (int i = 0; i < 10; ++i) world.step();
  // They start 5 px apart and would just touch at 40. Passing 20 proves they are pushing apart
  // without requiring full separation within ten steps.
  EXPECT_GT(world.x(e) - world.x(d), 20);
}

TEST(PhysicsTest, PivotHoldsABodyThatStillTurns) {
  Physics world({.gravityX = 0, .gravityY = 12});
  BodyId base = world.addBody({.type = BodyType::staticBody, .x = 300, .y = 300, .width = 4, .height = 4});
  BodyId wheel = world.addBody({.x = 300, .y = 300, .radius = 100, .density = 0.1f});
  // The pin sits at the wheel's centre, so gravity has no lever arm and only the torque turns it.
  JointId pin = world.addPivotJoint(base, wheel, 300, 300);
  ASSERT_TRUE(world.isValid(pin));
  world.applyTorque(wheel, 5000);
  for (int i = 0; i < 120; ++i) world.step();
  EXPECT_NEAR(world.x(wheel), 300, 0.5f);
  EXPECT_NEAR(world.y(wheel), 300, 0.5f);
  EXPECT_GT(world.angularVelocity(wheel), 0);

  world.removeJoint(pin);
  EXPECT_FALSE(world.isValid(pin));
  for (int i = 0; i < 30; ++i) world.step();
  // Half a second of free fall covers about 46 px, so 310 leaves a wide margin.
  EXPECT_GT(world.y(wheel), 310) << "free again, it falls";
}

TEST(PhysicsTest, RemovedBodiesAndTheirJointsGoStale) {
  Physics world({.gravityX = 0, .gravityY = 12});
  BodyId a = world.addBody({.x = 0, .y = 0, .radius = 10});
  BodyId b = world.addBody({.x = 50, .y = 0, .radius = 10});
  JointId pin = world.addPivotJoint(a, b, 25, 0);
  world.removeBody(a);
  EXPECT_FALSE(world.isValid(a));
  EXPECT_FALSE(world.isValid(pin)) << "Box2D destroyed the joint with its body";
  world.removeJoint(pin);  // harmless
  // Calls with a stale id are ignored, and reading a position through one gives 0.
  world.applyTorque(a, 100);
  world.removeBody(a);
  EXPECT_EQ(world.x(a), 0);

  // The freed slot is reused, but the old id does not reach the new body.
  BodyId c = world.addBody({.x = 70, .y = 0, .radius = 10});
  // Equal indexes with only one valid id show that an id carries more than its slot number.
  EXPECT_EQ(c.index, a.index);
  EXPECT_FALSE(world.isValid(a));
  world.setTransform(a, 999, 999, 0);
  EXPECT_FLOAT_EQ(world.x(c), 70);
  // One stale body is enough to refuse the joint, even though the other is alive.
  EXPECT_FALSE(world.addPivotJoint(a, c, 0, 0));

  // A body removed by its own pose callback, another added from one: all safe.
  int calls = 0;
  // Declared before the assignment so that the callback can capture it by reference; the callback
  // first runs in step(), when the id is already set.
  BodyId self;
  self = world.addBody({.x = 0, .y = 0, .radius = 5, .onPose = [&](float, float, float) {
                          ++calls;
                          world.removeBody(self);
                          world.removeBody(b);
                          world.addBody({.x = 5, .y = 5, .radius = 5});
                        }});
  world.step();
  world.step();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(world.isValid(self));
  EXPECT_FALSE(world.isValid(b));
  // What remains is c and the one body added by the callback, since a, b and self are gone.
  EXPECT_EQ(world.bodyCount(), 2u);
}

}  // namespace
}  // namespace eng
