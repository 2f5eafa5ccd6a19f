// The three kinds of current and the summing list.
#include "scene/current_field.h"

#include <cmath>

// At the centre the direction normalises to zero, so the current contributes nothing there.
Vector3 RadialCurrent::velocityAt(Vector3 p) const
{
    const Vector3 offset = p - centre_;
    const float r = length(offset);
    return strength_ * r * std::exp(-0.025f * r) * normalize(offset);
}

// On the axis the circulation direction normalises to zero, so the current contributes nothing.
Vector3 SwirlCurrent::velocityAt(Vector3 p) const
{
    const float t = dot(p - point_, axis_) / dot(axis_, axis_);
    const Vector3 q = point_ + t * axis_;
    const Vector3 d = p - q;
    const float r = length(d);
    return strength_ * (r * r) * std::exp(-0.2f * r) * normalize(cross(axis_, d));
}

Vector3 UniformCurrent::velocityAt(Vector3) const
{
    return magnitude_ * direction_;
}

void CurrentList::addCurrent(std::unique_ptr<CurrentField> field)
{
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

Vector3 CurrentList::velocityAt(Vector3 p) const
{
    Vector3 sum{};
    for (const CurrentField* field = head_.get(); field != nullptr; field = field->next()) {
        sum += field->velocityAt(p);
    }
    return sum;
}
