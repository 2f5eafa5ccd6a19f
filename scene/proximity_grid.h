// ProximityGrid: a uniform grid of cells over a box of space, for locality queries.
//
// Every registered object has one GridEntry that sits in the list of the cell holding its last
// reported position, or in the `outside` list when that position is not inside the box. Lists are
// doubly linked with the newest entry at the head. A query visits the cells its sphere's bounding
// box overlaps (and `outside` when the box reaches past the grid) and reports every object
// strictly closer than the radius. NeighbourIndex and IndexTicket wrap this for the movers.
#pragma once

#include <cstdint>
#include <vector>

namespace driftglow::scene {

struct GridEntry {
    GridEntry* previous = nullptr;
    GridEntry* next = nullptr;
    // The list head that holds the entry; none until the first position update.
    GridEntry** cell = nullptr;
    const void* object = nullptr;
    float position[3] = {0.0f, 0.0f, 0.0f};
};

struct ProximityGrid {
    float originX, originY, originZ;
    float sizeX, sizeY, sizeZ;
    std::int32_t divisionsX, divisionsY, divisionsZ;
    // Cell (ix, iy, iz) is cells[(ix × divisionsY + iy) × divisionsZ + iz].
    std::vector<GridEntry*> cells;
    GridEntry* outside = nullptr;
};

using GridCallback = void (*)(const void* object, float distanceSquared, void* clientData);

// Division counts below 1 are taken as 1 so that every point inside the box has a cell.
ProximityGrid* createGrid(float originX, float originY, float originZ, float sizeX, float sizeY, float sizeZ,
                          std::int32_t divisionsX, std::int32_t divisionsY, std::int32_t divisionsZ);

// Frees the grid; entries still linked into it are not touched.
void destroyGrid(ProximityGrid* grid);

void initEntry(GridEntry& entry, const void* object);

// The list for a point: `outside` unless originX ≤ x < originX + sizeX on every axis.
GridEntry** cellFor(ProximityGrid& grid, float x, float y, float z);

// Stores the position; an entry that changes list becomes the head of its new one, an entry that
// stays in its list keeps its place.
void updateEntry(ProximityGrid& grid, GridEntry& entry, float x, float y, float z);

// Unlinks the entry from its list (if any) and leaves it unplaced.
void removeEntry(GridEntry& entry);

// Calls callback for every entry strictly closer than radius to (x, y, z): `outside` first when
// the query reaches past the box, then the cells with x outermost and z innermost.
void visitLocality(const ProximityGrid& grid, float x, float y, float z, float radius, GridCallback callback,
                   void* clientData);

// Calls callback (object, 0, clientData) for every entry of every cell in index order, then `outside`.
void mapOverAll(const ProximityGrid& grid, GridCallback callback, void* clientData);

}  // namespace driftglow::scene
