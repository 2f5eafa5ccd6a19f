// The three kinds of current and the summing list.
//
// Each kind evaluates single points (velocityAt) and whole blocks (addVelocities). The block
// forms repeat the single-point arithmetic operation for operation, so both give identical
// floats; they are split into loops around the exponentials, which both forms take from the same
// vector code.
#include "scene/current_field.h"

#include <cmath>

#include "scene/lane_exp.h"

namespace {

using BlockArray = float[CurrentBlock::capacity];

// normalize() on one lane, with every operation done unconditionally and only the results
// selected, so that the loop vectorises.
void normalizeLane(float x, float y, float z, float len, float& nx, float& ny, float& nz) {
    const bool nonZero = len > 0.0f;
    const float inverse = 1.0f / (nonZero ? len : 1.0f);
    const float sx = x * inverse;
    const float sy = y * inverse;
    const float sz = z * inverse;
    nx = nonZero ? sx : x;
    ny = nonZero ? sy : y;
    nz = nonZero ? sz : z;
}

// velocity += (scale × e^exponent) × direction, lane by lane.
void addScaledDirections(CurrentBlock& block, BlockArray& scale, BlockArray& exponent, const BlockArray& nx,
                         const BlockArray& ny, const BlockArray& nz) {
    const std::size_t n = block.count;
    expInPlace(exponent, n);
    for (std::size_t i = 0; i < n; ++i) {
        const float k = scale[i] * exponent[i];
        block.vx[i] += k * nx[i];
        block.vy[i] += k * ny[i];
        block.vz[i] += k * nz[i];
    }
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

// At the centre the direction normalises to zero, so the current contributes nothing there.
Vector3 RadialCurrent::velocityAt(Vector3 p) const {
    const Vector3 offset = p - centre_;
    const float r = length(offset);
    return strength_ * r * laneExp(-0.025f * r) * normalize(offset);
}

void RadialCurrent::addVelocities(CurrentBlock& block) const {
    BlockArray scale, exponent, nx, ny, nz;
    for (std::size_t i = 0; i < block.count; ++i) {
        const float ox = block.x[i] - centre_.x;
        const float oy = block.y[i] - centre_.y;
        const float oz = block.z[i] - centre_.z;
        const float r = std::sqrt(ox * ox + oy * oy + oz * oz);
        normalizeLane(ox, oy, oz, r, nx[i], ny[i], nz[i]);
        scale[i] = strength_ * r;
        exponent[i] = -0.025f * r;
    }
    addScaledDirections(block, scale, exponent, nx, ny, nz);
}

// On the axis the circulation direction normalises to zero, so the current contributes nothing.
Vector3 SwirlCurrent::velocityAt(Vector3 p) const {
    const float t = dot(p - point_, axis_) / dot(axis_, axis_);
    const Vector3 q = point_ + t * axis_;
    const Vector3 d = p - q;
    const float r = length(d);
    return strength_ * (r * r) * laneExp(-0.2f * r) * normalize(cross(axis_, d));
}

void SwirlCurrent::addVelocities(CurrentBlock& block) const {
    const float axisLengthSquared = dot(axis_, axis_);
    BlockArray scale, exponent, nx, ny, nz;
    for (std::size_t i = 0; i < block.count; ++i) {
        const float px = block.x[i] - point_.x;
        const float py = block.y[i] - point_.y;
        const float pz = block.z[i] - point_.z;
        const float t = (px * axis_.x + py * axis_.y + pz * axis_.z) / axisLengthSquared;
        const float dx = block.x[i] - (point_.x + t * axis_.x);
        const float dy = block.y[i] - (point_.y + t * axis_.y);
        const float dz = block.z[i] - (point_.z + t * axis_.z);
        const float r = std::sqrt(dx * dx + dy * dy + dz * dz);
        const float cx = axis_.y * dz - axis_.z * dy;
        const float cy = axis_.z * dx - axis_.x * dz;
        const float cz = axis_.x * dy - axis_.y * dx;
        normalizeLane(cx, cy, cz, std::sqrt(cx * cx + cy * cy + cz * cz), nx[i], ny[i], nz[i]);
        scale[i] = strength_ * (r * r);
        exponent[i] = -0.2f * r;
    }
    addScaledDirections(block, scale, exponent, nx, ny, nz);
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
