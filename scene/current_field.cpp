// The three kinds of current and the summing list.
//
// The radial and swirl currents evaluate single points (velocityAt) and whole blocks
// (addVelocities) with the same SIMD code, so both give identical floats.
#include "scene/current_field.h"

#include "scene/current_lanes.h"

namespace driftglow::scene {

namespace {

// One point and its velocity as runs of one, for the SIMD code.
CurrentLanes pointLanes(const Vector3& point, Vector3& velocity) {
    return {&point.x, &point.y, &point.z, &velocity.x, &velocity.y, &velocity.z, 1};
}

CurrentLanes blockLanes(CurrentBlock& block) {
    return {block.x, block.y, block.z, block.vx, block.vy, block.vz, block.count};
}

}  // namespace

void CurrentField::addVelocities(CurrentBlock& block) const {
    for (std::size_t i = 0; i < block.count; ++i) {
        const Vector3 v = velocityAt({block.x[i], block.y[i], block.z[i]});
        block.vx[i] += v.x;
        block.vy[i] += v.y;
        block.vz[i] += v.z;
    }
}

// At the centre the offset is zero, so the current contributes nothing there.
Vector3 RadialCurrent::velocityAt(Vector3 p) const {
    Vector3 velocity{};
    addRadialVelocities(pointLanes(p, velocity), strength_, centre_);
    return velocity;
}

void RadialCurrent::addVelocities(CurrentBlock& block) const {
    addRadialVelocities(blockLanes(block), strength_, centre_);
}

// On the axis the offset from it is zero, so the current contributes nothing.
Vector3 SwirlCurrent::velocityAt(Vector3 p) const {
    Vector3 velocity{};
    addSwirlVelocities(pointLanes(p, velocity), strength_, point_);
    return velocity;
}

void SwirlCurrent::addVelocities(CurrentBlock& block) const {
    addSwirlVelocities(blockLanes(block), strength_, point_);
}

Vector3 UniformCurrent::velocityAt(Vector3) const { return magnitude_ * direction_; }

void UniformCurrent::addVelocities(CurrentBlock& block) const {
    const Vector3 v = velocityAt(zeroVector);
    for (std::size_t i = 0; i < block.count; ++i) {
        block.vx[i] += v.x;
        block.vy[i] += v.y;
        block.vz[i] += v.z;
    }
}

void CurrentList::addCurrent(std::unique_ptr<CurrentField> field) {
    if (!field) {
        return;
    }
    if (head_) {
        head_->previous_ = field.get();
    }
    field->previous_ = nullptr;
    field->next_ = std::move(head_);
    head_ = std::move(field);
}

Vector3 CurrentList::velocityAt(Vector3 p) const {
    Vector3 sum{};
    for (const CurrentField* field = head_.get(); field != nullptr; field = field->next()) {
        sum += field->velocityAt(p);
    }
    return sum;
}

void CurrentList::velocitiesAt(CurrentBlock& block) const {
    for (std::size_t i = 0; i < block.count; ++i) {
        block.vx[i] = 0.0f;
        block.vy[i] = 0.0f;
        block.vz[i] = 0.0f;
    }
    for (const CurrentField* field = head_.get(); field != nullptr; field = field->next()) {
        field->addVelocities(block);
    }
}

}  // namespace driftglow::scene
