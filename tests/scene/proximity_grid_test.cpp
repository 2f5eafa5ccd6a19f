// The proximity grid: cell lookup at the box faces, list order on updates and removals, the
// locality query's order and strictness, and agreement with a brute-force scan on random data.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "scene/proximity_grid.h"

using driftglow::scene::cellFor;
using driftglow::scene::createGrid;
using driftglow::scene::destroyGrid;
using driftglow::scene::GridEntry;
using driftglow::scene::initEntry;
using driftglow::scene::mapOverAll;
using driftglow::scene::ProximityGrid;
using driftglow::scene::removeEntry;
using driftglow::scene::updateEntry;
using driftglow::scene::visitLocality;

namespace {

struct GridDeleter {
    void operator()(ProximityGrid* grid) const { destroyGrid(grid); }
};
using GridPointer = std::unique_ptr<ProximityGrid, GridDeleter>;

// The grid the swimmers use: centre (0, −50, 0), 110 units, 10 cells per axis of 11 units.
GridPointer swimmerGrid() {
    return GridPointer(createGrid(-55.0f, -105.0f, -55.0f, 110.0f, 110.0f, 110.0f, 10, 10, 10));
}

std::size_t cellIndexOf(const ProximityGrid& grid, GridEntry* const* list) {
    return static_cast<std::size_t>(list - grid.cells.data());
}

struct Report {
    int id;
    float distanceSquared;
};

void record(const void* object, float distanceSquared, void* clientData) {
    static_cast<std::vector<Report>*>(clientData)->push_back({*static_cast<const int*>(object), distanceSquared});
}

std::vector<int> query(const ProximityGrid& grid, float x, float y, float z, float radius) {
    std::vector<Report> reports;
    visitLocality(grid, x, y, z, radius, record, &reports);
    std::vector<int> ids;
    for (const Report& report : reports) {
        ids.push_back(report.id);
    }
    return ids;
}

// Entries with their ids, registered in a grid.
struct Registered {
    explicit Registered(int n) : ids(static_cast<std::size_t>(n)), entries(static_cast<std::size_t>(n)) {
        for (int i = 0; i < n; ++i) {
            ids[static_cast<std::size_t>(i)] = i;
            initEntry(entries[static_cast<std::size_t>(i)], &ids[static_cast<std::size_t>(i)]);
        }
    }
    GridEntry& operator[](int i) { return entries[static_cast<std::size_t>(i)]; }
    std::vector<int> ids;
    std::vector<GridEntry> entries;
};

TEST(ProximityGrid, CellForAtTheFacesAndInside) {
    GridPointer grid(createGrid(0.0f, 0.0f, 0.0f, 10.0f, 30.0f, 40.0f, 2, 3, 4));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float x, y, z;
        int cell;  // −1 for outside
    };
    const Case cases[] = {
        {"minimum corner is cell 0", 0.0f, 0.0f, 0.0f, 0},
        {"cell index is (ix × dy + iy) × dz + iz", 7.0f, 15.0f, 35.0f, (1 * 3 + 1) * 4 + 3},
        {"just inside the maximum corner is the last cell", std::nextafter(10.0f, 0.0f), std::nextafter(30.0f, 0.0f),
         std::nextafter(40.0f, 0.0f), 23},
        {"maximum face on x is outside", 10.0f, 5.0f, 5.0f, -1},
        {"maximum face on z is outside", 5.0f, 5.0f, 40.0f, -1},
        {"below the minimum face is outside", 5.0f, -0.001f, 5.0f, -1},
        {"NaN is outside", nan, 5.0f, 5.0f, -1},
    };
    for (const Case& c : cases) {
        GridEntry** list = cellFor(*grid, c.x, c.y, c.z);
        if (c.cell < 0) {
            EXPECT_EQ(list, &grid->outside) << c.name;
        } else {
            EXPECT_EQ(cellIndexOf(*grid, list), static_cast<std::size_t>(c.cell)) << c.name;
        }
    }
}

// (x − originX) / sizeX × divisionsX rounds up to the division count here; the point is inside
// the box and must land in the last cell, not one past the end.
TEST(ProximityGrid, JustBelowTheMaximumFaceStaysInTheLastCell) {
    GridPointer grid = swimmerGrid();
    const float x = std::nextafter(55.0f, 0.0f);
    const float y = std::nextafter(5.0f, 0.0f);
    ASSERT_EQ(static_cast<int>((x + 55.0f) / 110.0f * 10.0f), 10);
    EXPECT_EQ(cellIndexOf(*grid, cellFor(*grid, x, y, 0.0f)), static_cast<std::size_t>((9 * 10 + 9) * 10 + 5));

    Registered objects(1);
    updateEntry(*grid, objects[0], x, y, 0.0f);
    EXPECT_EQ(query(*grid, 54.0f, 4.0f, 0.0f, 2.0f), (std::vector<int>{0}));
}

TEST(ProximityGrid, UpdatesPushNewEntriesAtTheHeadAndKeepPlacesWithinACell) {
    GridPointer grid = swimmerGrid();
    Registered objects(3);
    updateEntry(*grid, objects[0], 1.0f, -50.0f, 1.0f);
    updateEntry(*grid, objects[1], 2.0f, -50.0f, 2.0f);
    updateEntry(*grid, objects[2], 3.0f, -50.0f, 3.0f);
    EXPECT_EQ(query(*grid, 0, -50, 0, 10), (std::vector<int>{2, 1, 0}));

    // Within the same cell the entry keeps its place (and its new position is used).
    updateEntry(*grid, objects[0], 4.0f, -49.0f, 4.0f);
    EXPECT_EQ(query(*grid, 0, -50, 0, 10), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(objects[0].position[0], 4.0f);

    // Leaving and coming back makes it the head.
    updateEntry(*grid, objects[0], 30.0f, -50.0f, 0.0f);
    updateEntry(*grid, objects[0], 1.0f, -50.0f, 1.0f);
    EXPECT_EQ(query(*grid, 0, -50, 0, 10), (std::vector<int>{0, 2, 1}));

    // Removing the head moves the head on; removing again is harmless.
    removeEntry(objects[0]);
    EXPECT_EQ(objects[0].cell, nullptr);
    EXPECT_EQ(query(*grid, 0, -50, 0, 10), (std::vector<int>{2, 1}));
    removeEntry(objects[0]);
    removeEntry(objects[2]);
    EXPECT_EQ(query(*grid, 0, -50, 0, 10), (std::vector<int>{1}));
}

TEST(ProximityGrid, UnplacedEntriesAreNeverReported) {
    GridPointer grid = swimmerGrid();
    Registered objects(2);
    updateEntry(*grid, objects[1], 0.0f, -50.0f, 0.0f);
    EXPECT_EQ(query(*grid, 0, -50, 0, 1000), (std::vector<int>{1}));
    int mapped = 0;
    mapOverAll(
        *grid, [](const void*, float, void* count) { ++*static_cast<int*>(count); }, &mapped);
    EXPECT_EQ(mapped, 1);
}

TEST(ProximityGrid, QueryIsStrictAndReportsTheQueryPointItself) {
    GridPointer grid = swimmerGrid();
    Registered objects(3);
    updateEntry(*grid, objects[0], 0.0f, -50.0f, 0.0f);
    updateEntry(*grid, objects[1], 30.0f, -50.0f, 0.0f);  // exactly at the radius
    updateEntry(*grid, objects[2], 0.0f, -50.0f, 29.5f);
    std::vector<Report> reports;
    visitLocality(*grid, 0.0f, -50.0f, 0.0f, 30.0f, record, &reports);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].id, 0);
    EXPECT_EQ(reports[0].distanceSquared, 0.0f);
    EXPECT_EQ(reports[1].id, 2);
    EXPECT_EQ(reports[1].distanceSquared, 29.5f * 29.5f);
}

// Outside first, then the cells with x outermost and z innermost.
TEST(ProximityGrid, QueryOrderIsOutsideThenCellsXOutermost) {
    GridPointer grid = swimmerGrid();
    Registered objects(5);
    updateEntry(*grid, objects[0], 50.0f, -50.0f, -50.0f);   // high x, low z
    updateEntry(*grid, objects[1], -50.0f, -50.0f, 50.0f);   // low x, high z
    updateEntry(*grid, objects[2], -50.0f, -50.0f, -50.0f);  // low x, low z
    updateEntry(*grid, objects[3], 60.0f, -50.0f, 0.0f);     // outside
    updateEntry(*grid, objects[4], -50.0f, 0.0f, -50.0f);    // low x, high y
    EXPECT_EQ(query(*grid, 0, -50, 0, 200), (std::vector<int>{3, 2, 1, 4, 0}));

    std::vector<Report> reports;
    mapOverAll(*grid, record, &reports);
    ASSERT_EQ(reports.size(), 5u);
    const int mapped[] = {2, 1, 4, 0, 3};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(reports[i].id, mapped[i]);
        EXPECT_EQ(reports[i].distanceSquared, 0.0f);
    }
}

// Which lists a query scans, seen through one entry in a cell and one outside.
TEST(ProximityGrid, QueriesNearAndBeyondTheFaces) {
    struct Case {
        const char* name;
        float x, y, z, radius;
        std::vector<int> expected;
    };
    // Entry 0 just below the minimum y face (outside), entry 1 just above it (cell y 0), entry 2
    // beyond the maximum x face.
    const Case cases[] = {
        {"box reaching less than a cell below the minimum face finds the entry outside",
         0.0f,
         -100.2f,
         0.0f,
         5.5f,
         {0, 1}},
        {"box reaching a cell or more below finds it too", 0.0f, -100.0f, 0.0f, 30.0f, {0, 1}},
        {"box wholly below the grid scans only outside", 0.0f, -112.0f, 0.0f, 6.8f, {0}},
        {"box wholly beyond the maximum face scans only outside", 62.0f, -50.0f, 0.0f, 6.5f, {2}},
        {"box touching the maximum face reaches outside", 54.0f, -50.0f, 0.0f, 3.0f, {2}},
    };
    for (const Case& c : cases) {
        GridPointer grid = swimmerGrid();
        Registered objects(3);
        updateEntry(*grid, objects[0], 0.0f, -105.5f, 0.0f);
        updateEntry(*grid, objects[1], 0.0f, -104.5f, 0.0f);
        updateEntry(*grid, objects[2], 56.0f, -50.0f, 0.0f);
        EXPECT_EQ(query(*grid, c.x, c.y, c.z, c.radius), c.expected) << c.name;
    }
}

// Coordinates that land on faces and cell boundaries, inside and outside the box.
float interestingCoordinate(std::mt19937& rng, float origin, float size) {
    const float cell = size / 10.0f;
    switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
    case 0: return origin;
    case 1: return origin + size;
    case 2: return origin + cell * static_cast<float>(std::uniform_int_distribution<int>(-2, 12)(rng));
    case 3: return std::nextafter(origin + size, origin);
    default: return std::uniform_real_distribution<float>(origin - 0.3f * size, origin + 1.3f * size)(rng);
    }
}

TEST(ProximityGrid, QueriesMatchABruteForceScan) {
    std::mt19937 rng(20240611);
    for (int round = 0; round < 40; ++round) {
        GridPointer grid = swimmerGrid();
        Registered objects(200);
        std::vector<std::array<float, 3>> positions(200);
        for (int i = 0; i < 200; ++i) {
            auto& p = positions[static_cast<std::size_t>(i)];
            p = {interestingCoordinate(rng, -55.0f, 110.0f), interestingCoordinate(rng, -105.0f, 110.0f),
                 interestingCoordinate(rng, -55.0f, 110.0f)};
            updateEntry(*grid, objects[i], p[0], p[1], p[2]);
        }
        // Move a few again so that lists hold entries in mixed orders.
        for (int i = 0; i < 200; i += 7) {
            auto& p = positions[static_cast<std::size_t>(i)];
            p[0] = interestingCoordinate(rng, -55.0f, 110.0f);
            updateEntry(*grid, objects[i], p[0], p[1], p[2]);
        }
        for (int q = 0; q < 50; ++q) {
            const float x = interestingCoordinate(rng, -55.0f, 110.0f);
            const float y = interestingCoordinate(rng, -105.0f, 110.0f);
            const float z = interestingCoordinate(rng, -55.0f, 110.0f);
            const float radius = q % 10 == 0 ? 0.0f : std::uniform_real_distribution<float>(0.5f, 60.0f)(rng);
            std::vector<int> expected;
            for (int i = 0; i < 200; ++i) {
                const auto& p = positions[static_cast<std::size_t>(i)];
                const float dx = p[0] - x;
                const float dy = p[1] - y;
                const float dz = p[2] - z;
                if (dx * dx + dy * dy + dz * dz < radius * radius) {
                    expected.push_back(i);
                }
            }
            std::vector<int> found = query(*grid, x, y, z, radius);
            std::sort(found.begin(), found.end());
            ASSERT_EQ(found, expected) << "query (" << x << ", " << y << ", " << z << ") radius " << radius;
        }
    }
}

}  // namespace
