// Physics: a Box2D world in the game's units. Positions are pixels (content
// units), angles degrees, time steps of one frame; masses, forces, torques and
// impulses are in Box2D's SI units with lengths converted at pixelsPerMeter.
// Each step reports every moving body's pose to its callback, which is how a
// body drives its display object.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace eng {

/// Opaque body id; harmless (every call a no-op) once its body is removed.
struct BodyId {
  uint32_t index = 0;  ///< 0 = no body
  uint32_t generation = 0;
  explicit operator bool() const { return index != 0; }
  bool operator==(const BodyId&) const = default;
};

/// Opaque joint id; harmless once the joint or one of its bodies is removed.
struct JointId {
  uint32_t index = 0;
  uint32_t generation = 0;
  explicit operator bool() const { return index != 0; }
  bool operator==(const JointId&) const = default;
};

enum class BodyType { staticBody, kinematicBody, dynamicBody };

/// Called after each step with the body's centre (pixels) and rotation (degrees, clockwise on screen).
using PoseCallback = std::function<void(float x, float y, float rotationDeg)>;

struct BodyDef {
  BodyType type = BodyType::dynamicBody;
  float x = 0, y = 0;           ///< centre, pixels
  float rotation = 0;           ///< degrees
  float radius = 0;             ///< > 0: a circle of this radius in pixels
  float width = 0, height = 0;  ///< otherwise a box of this size in pixels (a 1 px box if both 0)
  float density = 1;            ///< kg per square metre
  float friction = 0.3f;
  float bounce = 0.2f;  ///< restitution
  float linearDamping = 0;
  float angularDamping = 0;
  bool isSensor = false;
  /// Bodies of one group (> 0) pass through each other and still meet every other body:
  /// a burst of coins started at one point need not solve thousands of touching pairs.
  int group = 0;
  PoseCallback onPose{};  ///< may be empty
};

struct PhysicsConfig {
  float pixelsPerMeter = 30;
  float gravityX = 0, gravityY = 9.8f;  ///< m/s², +y is down the screen
  double stepMs = 1000.0 / 60.0;        ///< one frame
  int velocityIterations = 8;
  int positionIterations = 3;
};

class Physics {
public:
  explicit Physics(PhysicsConfig config = {});
  ~Physics();
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  void setGravity(float gx, float gy);
  float gravityX() const;
  float gravityY() const;
  float pixelsPerMeter() const { return config_.pixelsPerMeter; }

  /// A paused world does not move on step().
  void setPaused(bool paused) { paused_ = paused; }
  bool paused() const { return paused_; }

  /// Advances the world one frame and reports the poses of the non-static bodies.
  /// Callbacks may add or remove bodies.
  void step();

  BodyId addBody(const BodyDef& def);
  void removeBody(BodyId id);
  bool isValid(BodyId id) const;
  size_t bodyCount() const;

  /// A pivot between two bodies at a world point (pixels); they turn freely about it.
  JointId addPivotJoint(BodyId a, BodyId b, float anchorX, float anchorY);
  void removeJoint(JointId id);
  bool isValid(JointId id) const;

  float x(BodyId id) const;
  float y(BodyId id) const;
  float rotation(BodyId id) const;  ///< degrees
  /// Moves the body at once (no velocity change); the pose callback fires at the next step.
  void setTransform(BodyId id, float x, float y, float rotationDeg);

  void applyTorque(BodyId id, float torque);                           ///< N·m, for the next step
  void applyForce(BodyId id, float fx, float fy, float px, float py);  ///< N at a point (pixels)
  /// Impulse in N·s at a point (pixels, world); a point off the centre also spins the body.
  void applyLinearImpulse(BodyId id, float ix, float iy, float px, float py);
  void applyAngularImpulse(BodyId id, float impulse);  ///< kg·m²/s

  float angularVelocity(BodyId id) const;  ///< degrees per second
  void setAngularVelocity(BodyId id, float degPerSec);
  float linearVelocityX(BodyId id) const;  ///< pixels per second
  float linearVelocityY(BodyId id) const;
  void setLinearVelocity(BodyId id, float vx, float vy);
  void setAngularDamping(BodyId id, float damping);
  void setLinearDamping(BodyId id, float damping);
  float mass(BodyId id) const;  ///< kg
  void setAwake(BodyId id, bool awake);
  /// A disabled body takes no part in the simulation and reports no pose.
  void setEnabled(BodyId id, bool enabled);

private:
  struct Impl;
  PhysicsConfig config_;
  bool paused_ = false;
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
