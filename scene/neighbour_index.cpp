// The neighbour index and its tickets over the proximity grid.
#include "scene/neighbour_index.h"

#include <cmath>

namespace driftglow::scene {

// Ties the grid's entries to object lifetimes: the index creates and frees the grid, and a ticket
// initialises its entry here, links it on a position update and unlinks it on destruction. The
// grid's lists point straight at the entry inside the ticket, so a ticket must stay at one address
// while it is placed.
IndexTicket::IndexTicket(ProximityGrid& grid, const Mover& object) : grid_(grid) { initEntry(entry_, &object); }

// Unlinking may write to the list head inside the grid, so the grid must still exist.
IndexTicket::~IndexTicket() { removeEntry(entry_); }

void IndexTicket::updatePosition(Vector3 p) { updateEntry(grid_, entry_, p.x, p.y, p.z); }

void IndexTicket::gatherNeighbours(Vector3 centre, float radius, MoverList& results) const {
    visitLocality(
        grid_, centre.x, centre.y, centre.z, radius,
        [](const void* object, float, void* clientData) {
            // Tickets only ever register movers.
            static_cast<MoverList*>(clientData)->push_back(static_cast<const Mover*>(object));
        },
        &results);
}

NeighbourIndex::NeighbourIndex(Vector3 centre, Vector3 size, Vector3 divisions) {
    // A centre of 0 and a size of 100 give an origin of -50.
    const Vector3 origin = centre - size * 0.5f;
    grid_ = createGrid(
        origin.x, origin.y, origin.z, size.x, size.y, size.z, static_cast<std::int32_t>(std::lround(divisions.x)),
        static_cast<std::int32_t>(std::lround(divisions.y)), static_cast<std::int32_t>(std::lround(divisions.z)));
}

std::unique_ptr<IndexTicket> NeighbourIndex::issueTicket(const Mover& object) {
    return std::make_unique<IndexTicket>(*grid_, object);
}

std::int32_t NeighbourIndex::count() const {
    std::int32_t entries = 0;
    // Tickets that have had no position update are in no list and are not counted.
    mapOverAll(
        *grid_, [](const void*, float, void* clientData) { ++*static_cast<std::int32_t*>(clientData); }, &entries);
    return entries;
}

NeighbourIndex::~NeighbourIndex() { destroyGrid(grid_); }

}  // namespace driftglow::scene
