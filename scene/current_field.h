// Water currents: analytic velocity fields that carry the marine snow and push the tentacle
// strands, and the list that sums them.
//
// A CurrentList owns its whole chain: each current owns the one after it. New currents go in at
// the head, so the list runs from the newest to the oldest, and sums are taken in that order.
#pragma once

#include <cstddef>
#include <memory>

#include "scene/vector3.h"

namespace driftglow::scene {

// A block of points and the velocities summed at them, as separate arrays, so that a current
// can evaluate many points in SIMD. The sums come out exactly as from velocityAt, point by point.
struct CurrentBlock {
    static constexpr std::size_t capacity = 256;
    std::size_t count = 0;
    float x[capacity];
    float y[capacity];
    float z[capacity];
    float vx[capacity];
    float vy[capacity];
    float vz[capacity];
};

class CurrentField {
public:
    CurrentField() = default;
    CurrentField(const CurrentField&) = delete;
    CurrentField& operator=(const CurrentField&) = delete;
    virtual ~CurrentField() = default;

    // The water velocity this current contributes at point p.
    virtual Vector3 velocityAt(Vector3 p) const = 0;
    // Adds velocityAt of every point of the block to its velocity.
    virtual void addVelocities(CurrentBlock& block) const;

    CurrentField* next() const { return next_.get(); }
    CurrentField* previous() const { return previous_; }

private:
    friend class CurrentList;
    std::unique_ptr<CurrentField> next_;
    CurrentField* previous_ = nullptr;
};

// Pushes outwards from its centre (inwards for a negative strength); the speed peaks at r = 40.
class RadialCurrent final : public CurrentField {
public:
    Vector3 velocityAt(Vector3 p) const override;
    void addVelocities(CurrentBlock& block) const override;
    void setStrength(float strength) { strength_ = strength; }
    void setCentre(Vector3 centre) { centre_ = centre; }
    float strength() const { return strength_; }
    Vector3 centre() const { return centre_; }

private:
    float strength_ = 1.0f;
    Vector3 centre_{0.0f, 0.0f, 0.0f};
};

// Circulates around the line through point along axis (counter-clockwise about +axis for a
// positive strength); the speed peaks at r = 10. The axis keeps its initial value, +z.
class SwirlCurrent final : public CurrentField {
public:
    Vector3 velocityAt(Vector3 p) const override;
    void addVelocities(CurrentBlock& block) const override;
    void setStrength(float strength) { strength_ = strength; }
    void setPoint(Vector3 point) { point_ = point; }
    float strength() const { return strength_; }
    Vector3 axis() const { return kAxis; }
    Vector3 point() const { return point_; }

private:
    static constexpr Vector3 kAxis{0.0f, 0.0f, 1.0f};
    float strength_ = 0.5f;
    Vector3 point_{0.0f, 0.0f, 0.0f};
};

// A constant drift.
class UniformCurrent final : public CurrentField {
public:
    Vector3 velocityAt(Vector3 p) const override;
    void addVelocities(CurrentBlock& block) const override;
    void setDirection(Vector3 direction) { direction_ = direction; }
    Vector3 direction() const { return direction_; }
    float magnitude() const { return magnitude_; }

private:
    Vector3 direction_{0.0f, 0.0f, -1.0f};
    float magnitude_ = 2.0f;
};

class CurrentList {
public:
    CurrentList() = default;
    CurrentList(const CurrentList&) = delete;
    CurrentList& operator=(const CurrentList&) = delete;

    // Inserts at the head and takes ownership.
    void addCurrent(std::unique_ptr<CurrentField> field);
    // The sum over all currents from the head onwards; zero for an empty list.
    Vector3 velocityAt(Vector3 p) const;
    // The same sum for every point of the block, stored as the block's velocities.
    void velocitiesAt(CurrentBlock& block) const;

    CurrentField* head() const { return head_.get(); }

private:
    std::unique_ptr<CurrentField> head_;
};

}  // namespace driftglow::scene
