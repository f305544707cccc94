// Physics on Box2D 2.4 (b2World). Bodies and joints live in generational slots
// so stale ids stay harmless.
#include "engine/physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace eng {

namespace {
// Multiplying by this turns radians into degrees and dividing does the reverse: 90 / kDegPerRad is
// about 1.571.
constexpr float kDegPerRad = 180.0f / std::numbers::pi_v<float>;

// One entry of an id table. An id is valid only while its generation equals the slot's, so a
// reused index does not revive old ids. The first body gets {1, 1}; removing it raises the slot to
// 2, the next body gets {1, 2}, and {1, 1} no longer resolves.
template <typename T>
struct Slot {
  T* ptr = nullptr;
  uint32_t generation = 1;
};

// Finds a free slot (index 0 is never used, so a zero id means "none").
template <typename T>
uint32_t takeSlot(std::vector<Slot<T>>& slots, std::vector<uint32_t>& freeList) {
  // The most recently freed index is reused first. Its generation was already raised on release,
  // so the caller must not reset it.
  if (!freeList.empty()) {
    uint32_t i = freeList.back();
    freeList.pop_back();
    return i;
  }
  // The first call on an empty table adds two slots, the reserved slot 0 and slot 1, and returns
  // 1.
  if (slots.empty()) slots.emplace_back();
  slots.emplace_back();
  return static_cast<uint32_t>(slots.size() - 1);
}
}  // namespace

// Keeps the Box2D types out of the header. The slot tables hold plain pointers; the world owns the
// bodies and joints, so a slot must be cleared whenever its object is destroyed.
struct Physics::Impl {
  explicit Impl(const PhysicsConfig& c) : world(b2Vec2(c.gravityX, c.gravityY)) {}

  b2World world;
  std::vector<Slot<b2Body>> bodies;
  std::vector<PoseCallback> callbacks;  ///< parallel to bodies
  std::vector<uint32_t> freeBodies;
  std::vector<Slot<b2Joint>> joints;
  std::vector<uint32_t> freeJoints;

  // Every public call resolves its id here. Null comes back for index 0, an index beyond the
  // table, an older generation or an emptied slot, and the callers then do nothing or return zero.
  b2Body* body(BodyId id) const {
    if (id.index == 0 || id.index >= bodies.size()) return nullptr;
    const auto& s = bodies[id.index];
    return s.generation == id.generation ? s.ptr : nullptr;
  }
  b2Joint* joint(JointId id) const {
    if (id.index == 0 || id.index >= joints.size()) return nullptr;
    const auto& s = joints[id.index];
    return s.generation == id.generation ? s.ptr : nullptr;
  }
  // Only retires the id; the joint itself is destroyed by the caller or, in removeBody, by Box2D
  // along with the body.
  void releaseJointSlot(uint32_t i) {
    joints[i].ptr = nullptr;
    ++joints[i].generation;
    freeJoints.push_back(i);
  }
};

Physics::Physics(PhysicsConfig config) : config_(config), impl_(std::make_unique<Impl>(config)) {
  // The scale is a divisor in the pixel conversions below, so zero or a negative value falls back
  // to 30.
  if (config_.pixelsPerMeter <= 0) config_.pixelsPerMeter = 30;
}

Physics::~Physics() = default;

void Physics::setGravity(float gx, float gy) { impl_->world.SetGravity(b2Vec2(gx, gy)); }
float Physics::gravityX() const { return impl_->world.GetGravity().x; }
float Physics::gravityY() const { return impl_->world.GetGravity().y; }

void Physics::step() {
  if (paused_) return;
  // Box2D wants seconds: the default stepMs of 1000/60 becomes about 0.0167.
  impl_->world.Step(static_cast<float>(config_.stepMs / 1000.0), config_.velocityIterations,
                    config_.positionIterations);
  // By index, re-checking each slot: a callback may remove or add bodies.
  const float s = config_.pixelsPerMeter;
  // The size is read again on each turn, so a body added by a callback in a new slot past i is
  // reported in this same pass, at its starting pose. Callbacks run after Step has returned, when
  // Box2D allows bodies to be created and destroyed.
  for (uint32_t i = 1; i < impl_->bodies.size(); ++i) {
    b2Body* b = impl_->bodies[i].ptr;
    // Sleeping bodies are still reported; only empty slots, static or disabled bodies and those
    // without a callback are skipped.
    if (!b || b->GetType() == b2_staticBody || !b->IsEnabled() || !impl_->callbacks[i]) continue;
    PoseCallback cb = impl_->callbacks[i];  // a copy survives the body's removal inside the call
    const b2Vec2 p = b->GetPosition();
    cb(p.x * s, p.y * s, b->GetAngle() * kDegPerRad);
  }
}

BodyId Physics::addBody(const BodyDef& def) {
  const float s = config_.pixelsPerMeter;
  b2BodyDef bd;
  bd.type = def.type == BodyType::staticBody      ? b2_staticBody
            : def.type == BodyType::kinematicBody ? b2_kinematicBody
                                                  : b2_dynamicBody;
  // Pixels to metres: at 30 pixels per metre, x = 300 becomes 10.
  bd.position.Set(def.x / s, def.y / s);
  bd.angle = def.rotation / kDegPerRad;
  bd.linearDamping = def.linearDamping;
  bd.angularDamping = def.angularDamping;
  b2Body* body = impl_->world.CreateBody(&bd);

  b2CircleShape circle;
  b2PolygonShape box;
  b2FixtureDef fd;
  // A positive radius wins over width and height. The shapes are declared outside the branches
  // because fd.shape points at one of them until CreateFixture, which clones it.
  if (def.radius > 0) {
    circle.m_radius = def.radius / s;
    fd.shape = &circle;
  } else {
    // SetAsBox takes half extents, hence the 2 * s: at 30 pixels per metre a width of 60 gives hw
    // = 1 metre. Sizes below one pixel are raised to one, since Box2D cannot use a box without
    // area.
    float hw = std::max(def.width, 1.0f) / (2 * s), hh = std::max(def.height, 1.0f) / (2 * s);
    box.SetAsBox(hw, hh);
    fd.shape = &box;
  }
  fd.density = def.density;
  fd.friction = def.friction;
  fd.restitution = def.bounce;
  fd.isSensor = def.isSensor;
  // In Box2D, two fixtures with the same negative group index never collide, while different
  // indexes fall back to the ordinary category filter. Group 5 becomes -5. The index is 16 bits
  // wide, so groups above 32767 all share -32767.
  if (def.group > 0) fd.filter.groupIndex = static_cast<int16>(-std::min(def.group, 0x7FFF));
  body->CreateFixture(&fd);

  uint32_t i = takeSlot(impl_->bodies, impl_->freeBodies);
  // takeSlot may have grown the bodies table; callbacks must match its length before index i is
  // written.
  impl_->callbacks.resize(impl_->bodies.size());
  impl_->bodies[i].ptr = body;
  impl_->callbacks[i] = def.onPose;
  body->GetUserData().pointer = i;
  return BodyId{i, impl_->bodies[i].generation};
}

void Physics::removeBody(BodyId id) {
  b2Body* b = impl_->body(id);
  if (!b) return;
  // Box2D destroys the body's joints with it; their ids must go stale too.
  for (b2JointEdge* e = b->GetJointList(); e; e = e->next)
    impl_->releaseJointSlot(static_cast<uint32_t>(e->joint->GetUserData().pointer));
  impl_->world.DestroyBody(b);
  // Raising the generation before the index goes back on the free list makes every copy of the old
  // id stale. Clearing the callback also releases whatever it captured.
  auto& slot = impl_->bodies[id.index];
  slot.ptr = nullptr;
  ++slot.generation;
  impl_->callbacks[id.index] = nullptr;
  impl_->freeBodies.push_back(id.index);
}

bool Physics::isValid(BodyId id) const { return impl_->body(id) != nullptr; }
size_t Physics::bodyCount() const { return static_cast<size_t>(impl_->world.GetBodyCount()); }

JointId Physics::addPivotJoint(BodyId a, BodyId b, float anchorX, float anchorY) {
  b2Body* ba = impl_->body(a);
  b2Body* bb = impl_->body(b);
  // A stale id or a body paired with itself yields the zero id, which isValid and removeJoint
  // treat as no joint.
  if (!ba || !bb || ba == bb) return {};
  const float s = config_.pixelsPerMeter;
  b2RevoluteJointDef jd;
  // Initialize turns the world anchor into a local point on each body from their current poses, so
  // both must be in place before the joint is made. Joined bodies do not collide with each other,
  // Box2D's default.
  jd.Initialize(ba, bb, b2Vec2(anchorX / s, anchorY / s));
  b2Joint* j = impl_->world.CreateJoint(&jd);
  uint32_t i = takeSlot(impl_->joints, impl_->freeJoints);
  impl_->joints[i].ptr = j;
  // removeBody reads this index back to retire the joint's id when Box2D destroys the joint with
  // its body.
  j->GetUserData().pointer = i;
  return JointId{i, impl_->joints[i].generation};
}

void Physics::removeJoint(JointId id) {
  b2Joint* j = impl_->joint(id);
  if (!j) return;
  impl_->world.DestroyJoint(j);
  impl_->releaseJointSlot(id.index);
}

bool Physics::isValid(JointId id) const { return impl_->joint(id) != nullptr; }

float Physics::x(BodyId id) const {
  b2Body* b = impl_->body(id);
  return b ? b->GetPosition().x * config_.pixelsPerMeter : 0.0f;
}
float Physics::y(BodyId id) const {
  b2Body* b = impl_->body(id);
  return b ? b->GetPosition().y * config_.pixelsPerMeter : 0.0f;
}
float Physics::rotation(BodyId id) const {
  b2Body* b = impl_->body(id);
  return b ? b->GetAngle() * kDegPerRad : 0.0f;
}

void Physics::setTransform(BodyId id, float x, float y, float rotationDeg) {
  if (b2Body* b = impl_->body(id)) {
    const float s = config_.pixelsPerMeter;
    b->SetTransform(b2Vec2(x / s, y / s), rotationDeg / kDegPerRad);
    // A sleeping body is left out of the simulation, so it is woken to react to its new
    // surroundings.
    b->SetAwake(true);
  }
}

void Physics::applyTorque(BodyId id, float torque) {
  // Box2D adds up forces and torques until the end of the next world step, so those applied while
  // paused stay pending until step() runs again. The true argument wakes a sleeping body.
  if (b2Body* b = impl_->body(id)) b->ApplyTorque(torque, true);
}

void Physics::applyForce(BodyId id, float fx, float fy, float px, float py) {
  if (b2Body* b = impl_->body(id)) {
    const float s = config_.pixelsPerMeter;
    // Only the point is converted from pixels; the force is already in newtons.
    b->ApplyForce(b2Vec2(fx, fy), b2Vec2(px / s, py / s), true);
  }
}

void Physics::applyLinearImpulse(BodyId id, float ix, float iy, float px, float py) {
  if (b2Body* b = impl_->body(id)) {
    const float s = config_.pixelsPerMeter;
    // An impulse changes the velocity at once instead of waiting for the next step. As in
    // applyForce, only the point is scaled.
    b->ApplyLinearImpulse(b2Vec2(ix, iy), b2Vec2(px / s, py / s), true);
  }
}

void Physics::applyAngularImpulse(BodyId id, float impulse) {
  if (b2Body* b = impl_->body(id)) b->ApplyAngularImpulse(impulse, true);
}

float Physics::angularVelocity(BodyId id) const {
  b2Body* b = impl_->body(id);
  return b ? b->GetAngularVelocity() * kDegPerRad : 0.0f;
}

void Physics::setAngularVelocity(BodyId id, float degPerSec) {
  if (b2Body* b = impl_->body(id)) b->SetAngularVelocity(degPerSec / kDegPerRad);
}

float Physics::linearVelocityX(BodyId id) const {
  b2Body* b = impl_->body(id);
  return b ? b->GetLinearVelocity().x * config_.pixelsPerMeter : 0.0f;
}
float Physics::linearVelocityY(BodyId id) const {
  b2Body* b = impl_->body(id);
  return b ? b->GetLinearVelocity().y * config_.pixelsPerMeter : 0.0f;
}

void Physics::setLinearVelocity(BodyId id, float vx, float vy) {
  if (b2Body* b = impl_->body(id)) {
    const float s = config_.pixelsPerMeter;
    b->SetLinearVelocity(b2Vec2(vx / s, vy / s));
  }
}

void Physics::setAngularDamping(BodyId id, float damping) {
  if (b2Body* b = impl_->body(id)) b->SetAngularDamping(damping);
}
void Physics::setLinearDamping(BodyId id, float damping) {
  if (b2Body* b = impl_->body(id)) b->SetLinearDamping(damping);
}
float Physics::mass(BodyId id) const {
  b2Body* b = impl_->body(id);
  return b ? b->GetMass() : 0.0f;
}
void Physics::setAwake(BodyId id, bool awake) {
  if (b2Body* b = impl_->body(id)) b->SetAwake(awake);
}
void Physics::setEnabled(BodyId id, bool enabled) {
  if (b2Body* b = impl_->body(id)) b->SetEnabled(enabled);
}

}  // namespace eng
