// NeighbourIndex and IndexTicket: the proximity grid wrapped for the movers.
//
// The index owns one grid; each registered mover holds a ticket that owns its grid entry. A ticket
// is not found by any query until its first updatePosition, and destroying it takes the mover out
// of the grid. Tickets must be destroyed (or re-issued from another index) before their index.
#pragma once

#include <cstdint>
#include <memory>

#include "scene/proximity_grid.h"
#include "scene/steering_mover.h"
#include "scene/vector3.h"

namespace driftglow::scene {

class IndexTicket {
public:
    IndexTicket(ProximityGrid& grid, const Mover& object);
    IndexTicket(const IndexTicket&) = delete;
    IndexTicket& operator=(const IndexTicket&) = delete;

    virtual ~IndexTicket();
    virtual void updatePosition(Vector3 p);
    // Appends every mover whose reported position lies strictly within radius of centre, in the
    // grid's order; results is not cleared first, and the querying mover itself is included.
    virtual void gatherNeighbours(Vector3 centre, float radius, MoverList& results) const;

private:
    ProximityGrid& grid_;
    GridEntry entry_;
};

class NeighbourIndex {
public:
    // Origin = centre − size × 0.5; division counts are rounded to the nearest integer, halves
    // away from zero.
    NeighbourIndex(Vector3 centre, Vector3 size, Vector3 divisions);
    NeighbourIndex(const NeighbourIndex&) = delete;
    NeighbourIndex& operator=(const NeighbourIndex&) = delete;

    virtual std::unique_ptr<IndexTicket> issueTicket(const Mover& object);
    // Entries currently placed in the grid's lists.
    virtual std::int32_t count() const;
    virtual ~NeighbourIndex();

private:
    ProximityGrid* grid_;
};

}  // namespace driftglow::scene
