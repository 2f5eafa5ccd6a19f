// LocalFrame's operations: field access, reset, space conversions and the orientation rebuild.
#include "scene/local_frame.h"

namespace driftglow::scene {

Vector3 LocalFrame::side() const { return side_; }

Vector3 LocalFrame::setSide(float x, float y, float z) { return side_ = {x, y, z}; }

Vector3 LocalFrame::up() const { return up_; }

Vector3 LocalFrame::setUp(float x, float y, float z) { return up_ = {x, y, z}; }

Vector3 LocalFrame::forward() const { return forward_; }

Vector3 LocalFrame::setForward(float x, float y, float z) { return forward_ = {x, y, z}; }

Vector3 LocalFrame::position() const { return position_; }

Vector3 LocalFrame::setPosition(float x, float y, float z) { return position_ = {x, y, z}; }

bool LocalFrame::isLeftHanded() const { return false; }

void LocalFrame::resetFrame() {
    forward_ = {0.0f, 0.0f, 1.0f};
    side_ = forwardToSide(forward_);
    up_ = {0.0f, 1.0f, 0.0f};
    position_ = {0.0f, 0.0f, 0.0f};
}

Vector3 LocalFrame::worldToLocalDirection(Vector3 v) const { return {dot(v, side_), dot(v, up_), dot(v, forward_)}; }

Vector3 LocalFrame::worldToLocalPoint(Vector3 p) const { return worldToLocalDirection(p - position_); }

Vector3 LocalFrame::localToWorldPoint(Vector3 p) const { return localToWorldDirection(p) + position_; }

Vector3 LocalFrame::localToWorldDirection(Vector3 v) const { return v.x * side_ + v.y * up_ + v.z * forward_; }

void LocalFrame::regenerateSide() { side_ = normalize(cross(up_, forward_)); }

// Each step uses the previous one's result: the old up builds the side, the side rebuilds up.
// Up is not normalised separately; a unit forward and a unit side perpendicular to it give a
// unit up, and a forward parallel to the old up leaves the frame degenerate (side and up zero).
void LocalFrame::orientToForward(Vector3 f) {
    forward_ = f;
    regenerateSide();
    up_ = cross(forward_, side_);
}

void LocalFrame::setForwardAndUp(Vector3 f, Vector3 u) {
    up_ = u;
    orientToUnitForward(f);
}

void LocalFrame::orientToUnitForward(Vector3 f) { orientToForward(normalize(f)); }

Vector3 LocalFrame::forwardToSide(Vector3 v) const { return {v.z, v.y, v.x}; }

Vector3 LocalFrame::forwardToSideInWorld(Vector3 v) const {
    return localToWorldDirection(forwardToSide(worldToLocalDirection(v)));
}

}  // namespace driftglow::scene
