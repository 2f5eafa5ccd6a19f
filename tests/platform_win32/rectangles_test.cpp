// Rectangle helpers: emptiness and unions, empty sources adding nothing.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/win32/windows.h"

namespace {

// Runs UnionRect over a table of rectangle pairs, once into a separate result and once in place,
// and checks which rectangles IsRectEmpty calls empty.
struct UnionCase {
    const char* name;
    RECT first;
    RECT second;
    RECT result;
    BOOL nonEmpty;
};

const UnionCase kUnions[] = {
    {"two monitors side by side", {0, 0, 1024, 768}, {1024, 0, 1824, 600}, {0, 0, 1824, 768}, TRUE},
    {"overlapping", {10, 10, 50, 50}, {-5, 20, 30, 90}, {-5, 10, 50, 90}, TRUE},
    {"an empty first adds nothing", {0, 0, 0, 0}, {100, 200, 300, 400}, {100, 200, 300, 400}, TRUE},
    {"an empty second adds nothing, wherever it is", {5, 5, 6, 6}, {-100, -100, -100, 50}, {5, 5, 6, 6}, TRUE},
    {"a rectangle turned inside out is empty", {50, 50, 10, 60}, {0, 0, 0, 0}, {0, 0, 0, 0}, FALSE},
};

TEST(Rectangles, UnionSkipsEmptySources) {
    for (const UnionCase& c : kUnions) {
        SCOPED_TRACE(c.name);
        // Filled with other numbers so that a call which leaves the result alone fails, even where
        // zeros are expected.
        RECT result{1, 2, 3, 4};
        EXPECT_EQ(UnionRect(&result, &c.first, &c.second), c.nonEmpty);
        EXPECT_EQ(std::memcmp(&result, &c.result, sizeof result), 0)
            << result.left << "," << result.top << "," << result.right << "," << result.bottom;
        // The destination may be one of the sources.
        RECT inPlace = c.first;
        // Writing a coordinate before both sources were read would spoil this result.
        UnionRect(&inPlace, &inPlace, &c.second);
        EXPECT_EQ(std::memcmp(&inPlace, &c.result, sizeof inPlace), 0);
    }
}

TEST(Rectangles, Emptiness) {
    // No width, no height, and a left edge (10) beyond the right one (5) all count as empty.
    const RECT empty[] = {{0, 0, 0, 0}, {5, 5, 5, 10}, {5, 5, 10, 5}, {10, 0, 5, 5}};
    for (const RECT& r : empty) EXPECT_TRUE(IsRectEmpty(&r));
    // Negative coordinates are ordinary: this is one unit wide and high.
    const RECT full{-1, -1, 0, 0};
    EXPECT_FALSE(IsRectEmpty(&full));
    EXPECT_TRUE(IsRectEmpty(nullptr));
}

}  // namespace
