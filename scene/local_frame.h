// LocalFrame: the oriented coordinate frame (side, up, forward, position; right-handed) at the
// root of every moving scene object, with the conversions between its local space and world space.
//
// The virtual operations are declared in their slot order; derived classes append theirs after.
// `forward` is never normalised by the frame itself: orientToForward keeps the length it is given.
#pragma once

#include "scene/vector3.h"

namespace driftglow::scene {

class LocalFrame {
public:
    LocalFrame() = default;
    LocalFrame(const LocalFrame&) = default;
    LocalFrame& operator=(const LocalFrame&) = default;

    virtual Vector3 side() const;
    virtual Vector3 setSide(float x, float y, float z);
    virtual Vector3 up() const;
    virtual Vector3 setUp(float x, float y, float z);
    virtual Vector3 forward() const;
    virtual Vector3 setForward(float x, float y, float z);
    virtual Vector3 position() const;
    virtual Vector3 setPosition(float x, float y, float z);
    virtual bool isLeftHanded() const;
    virtual void resetFrame();
    virtual Vector3 worldToLocalDirection(Vector3 v) const;
    virtual Vector3 worldToLocalPoint(Vector3 p) const;
    virtual Vector3 localToWorldPoint(Vector3 p) const;
    virtual Vector3 localToWorldDirection(Vector3 v) const;
    virtual void regenerateSide();
    virtual void orientToForward(Vector3 f);
    virtual void setForwardAndUp(Vector3 f, Vector3 u);
    virtual void orientToUnitForward(Vector3 f);
    virtual Vector3 forwardToSide(Vector3 v) const;
    virtual Vector3 forwardToSideInWorld(Vector3 v) const;

protected:
    // Frames are embedded in their derived objects and never deleted through this base.
    ~LocalFrame() = default;

    // The reset state.
    Vector3 side_{1.0f, 0.0f, 0.0f};
    Vector3 up_{0.0f, 1.0f, 0.0f};
    Vector3 forward_{0.0f, 0.0f, 1.0f};
    Vector3 position_{0.0f, 0.0f, 0.0f};
};

}  // namespace driftglow::scene
