// The proximity grid's list handling and its locality query.
#include "scene/proximity_grid.h"

#include <algorithm>

namespace driftglow::scene {

namespace {

// Sorts entries into intrusive lists, one per cell plus one for everything outside the box, and
// answers sphere queries by scanning just the lists the sphere can touch. An update picks the list
// from the position and relinks the entry only if that list changed; a query turns its bounding
// box into an index range per axis and then tests exact distances. The grid stores pointers to
// entries it does not own, and each placed entry points back to its list head, so both must stay
// put while linked.
bool insideAxis(float value, float origin, float size) {
    // Written so that a NaN coordinate counts as outside instead of reaching the cell arithmetic.
    return value >= origin && value < origin + size;
}

// Expects a value that passed insideAxis. With origin -50, size 100 and 10 divisions, 12 gives
// 0.62 × 10 = 6.2, so cell 6.
std::int32_t cellIndex(float value, float origin, float size, std::int32_t divisions) {
    // A value just below the maximum face can round up to the division count.
    return std::min(static_cast<std::int32_t>((value - origin) / size * static_cast<float>(divisions)), divisions - 1);
}

void pushFront(GridEntry** list, GridEntry& entry) {
    entry.previous = nullptr;
    entry.next = *list;
    if (*list != nullptr) {
        (*list)->previous = &entry;
    }
    *list = &entry;
    // Remembering the head lets unlink work without the grid and lets updateEntry see whether the
    // list changed.
    entry.cell = list;
}

// An entry without a previous one is the head of its list, so the head pointer itself has to move
// on. For an unplaced entry every link is null and nothing changes.
void unlink(GridEntry& entry) {
    if (entry.previous != nullptr) {
        entry.previous->next = entry.next;
    } else if (entry.cell != nullptr) {
        *entry.cell = entry.next;
    }
    if (entry.next != nullptr) {
        entry.next->previous = entry.previous;
    }
    entry.previous = nullptr;
    entry.next = nullptr;
    entry.cell = nullptr;
}

struct CellRange {
    std::int32_t low;
    std::int32_t high;
    bool reachesOutside;
};

// Cell indices truncate towards zero and are clamped to the grid. The query also reaches the
// outside list whenever its box extends past the grid box: a box reaching less than one cell below
// the minimum face truncates to index 0 without clamping, yet may hold outside entries in range.
CellRange cellRange(float centre, float radius, float origin, float size, std::int32_t divisions) {
    const float inverseSize = 1.0f / size;
    const float divisionCount = static_cast<float>(divisions);
    const float lowCell = (centre - radius - origin) * inverseSize * divisionCount;
    const float highCell = (centre + radius - origin) * inverseSize * divisionCount;
    // Starts from the full axis; each end is narrowed below only if its bound falls within the
    // grid. With origin -50, size 100 and 10 divisions, centre -45 and radius 8 give bounds of
    // -0.3 and 1.3: cells 0 to 1, plus the outside list because -53 is below -50.
    CellRange range{0, divisions - 1, centre - radius < origin || centre + radius >= origin + size};
    // Negated so that a NaN bound keeps the full range instead of being converted to an integer.
    if (!(lowCell > -1.0f)) {
        range.reachesOutside = true;
    } else {
        // A bound at or past the last face gives low = divisions, above any high, so the cell
        // loops run zero times.
        range.low = static_cast<std::int32_t>(std::min(lowCell, divisionCount));
    }
    if (!(highCell < divisionCount)) {
        range.reachesOutside = true;
    } else {
        range.high = static_cast<std::int32_t>(highCell);
    }
    return range;
}

void scanList(const GridEntry* entry, float x, float y, float z, float radiusSquared, GridCallback callback,
              void* clientData) {
    // The next link is read after the callback returns, so a callback must not move or remove the
    // entry it is given.
    for (; entry != nullptr; entry = entry->next) {
        const float dx = entry->position[0] - x;
        const float dy = entry->position[1] - y;
        const float dz = entry->position[2] - z;
        const float d2 = dx * dx + dy * dy + dz * dz;
        // Comparing squares avoids a square root. At radius 5 an offset of (3, 4, 0) gives 25,
        // which is not below 25, so it is not reported.
        if (d2 < radiusSquared) {
            callback(entry->object, d2, clientData);
        }
    }
}

}  // namespace

ProximityGrid* createGrid(float originX, float originY, float originZ, float sizeX, float sizeY, float sizeZ,
                          std::int32_t divisionsX, std::int32_t divisionsY, std::int32_t divisionsZ) {
    divisionsX = std::max(divisionsX, std::int32_t{1});
    divisionsY = std::max(divisionsY, std::int32_t{1});
    divisionsZ = std::max(divisionsZ, std::int32_t{1});
    const auto cellCount = static_cast<std::size_t>(divisionsX) * static_cast<std::size_t>(divisionsY) *
                           static_cast<std::size_t>(divisionsZ);
    // Entries hold pointers to elements of this vector, so it must keep its size for as long as
    // anything is linked.
    return new ProximityGrid{originX, originY,    originZ,    sizeX,      sizeY,
                             sizeZ,   divisionsX, divisionsY, divisionsZ, std::vector<GridEntry*>(cellCount, nullptr),
                             nullptr};
}

void destroyGrid(ProximityGrid* grid) { delete grid; }

// Clears the links without repairing any neighbours, so it must not be used on an entry that is in
// a list.
void initEntry(GridEntry& entry, const void* object) {
    entry.previous = nullptr;
    entry.next = nullptr;
    entry.cell = nullptr;
    entry.object = object;
}

GridEntry** cellFor(ProximityGrid& grid, float x, float y, float z) {
    if (!insideAxis(x, grid.originX, grid.sizeX) || !insideAxis(y, grid.originY, grid.sizeY) ||
        !insideAxis(z, grid.originZ, grid.sizeZ)) {
        return &grid.outside;
    }
    const std::int32_t ix = cellIndex(x, grid.originX, grid.sizeX, grid.divisionsX);
    const std::int32_t iy = cellIndex(y, grid.originY, grid.sizeY, grid.divisionsY);
    const std::int32_t iz = cellIndex(z, grid.originZ, grid.sizeZ, grid.divisionsZ);
    // With 10 divisions per axis, cell (1, 2, 3) is (1 × 10 + 2) × 10 + 3 = 123.
    return &grid.cells[static_cast<std::size_t>((ix * grid.divisionsY + iy) * grid.divisionsZ + iz)];
}

void updateEntry(ProximityGrid& grid, GridEntry& entry, float x, float y, float z) {
    GridEntry** list = cellFor(grid, x, y, z);
    // Stored even when the list stays the same, because queries measure from this position and not
    // from the cell.
    entry.position[0] = x;
    entry.position[1] = y;
    entry.position[2] = z;
    // A first update always gets here, since an unplaced entry has a null cell. Unlinking comes
    // first because pushFront overwrites the links that the old list needs repaired.
    if (list != entry.cell) {
        unlink(entry);
        pushFront(list, entry);
    }
}

void removeEntry(GridEntry& entry) { unlink(entry); }

void visitLocality(const ProximityGrid& grid, float x, float y, float z, float radius, GridCallback callback,
                   void* clientData) {
    const float radiusSquared = radius * radius;
    // If the query's box misses the grid on even one axis, no cell can hold a match. With the grid
    // ending at 50, x = 60 and radius 5 reach down only to 55, so the outside list is enough.
    if (x + radius < grid.originX || x - radius >= grid.originX + grid.sizeX || y + radius < grid.originY ||
        y - radius >= grid.originY + grid.sizeY || z + radius < grid.originZ ||
        z - radius >= grid.originZ + grid.sizeZ) {
        scanList(grid.outside, x, y, z, radiusSquared, callback, clientData);
        return;
    }
    const CellRange rx = cellRange(x, radius, grid.originX, grid.sizeX, grid.divisionsX);
    const CellRange ry = cellRange(y, radius, grid.originY, grid.sizeY, grid.divisionsY);
    const CellRange rz = cellRange(z, radius, grid.originZ, grid.sizeZ, grid.divisionsZ);
    // The three axes share one scan, so an outside entry is not reported twice when the box sticks
    // out on several of them.
    if (rx.reachesOutside || ry.reachesOutside || rz.reachesOutside) {
        scanList(grid.outside, x, y, z, radiusSquared, callback, clientData);
    }
    for (std::int32_t ix = rx.low; ix <= rx.high; ++ix) {
        for (std::int32_t iy = ry.low; iy <= ry.high; ++iy) {
            for (std::int32_t iz = rz.low; iz <= rz.high; ++iz) {
                // Must use the same index formula as cellFor, or queries would look in the wrong
                // cells.
                const auto cell = static_cast<std::size_t>((ix * grid.divisionsY + iy) * grid.divisionsZ + iz);
                scanList(grid.cells[cell], x, y, z, radiusSquared, callback, clientData);
            }
        }
    }
}

void mapOverAll(const ProximityGrid& grid, GridCallback callback, void* clientData) {
    for (const GridEntry* head : grid.cells) {
        for (const GridEntry* entry = head; entry != nullptr; entry = entry->next) {
            callback(entry->object, 0.0f, clientData);
        }
    }
    for (const GridEntry* entry = grid.outside; entry != nullptr; entry = entry->next) {
        callback(entry->object, 0.0f, clientData);
    }
}

}  // namespace driftglow::scene
