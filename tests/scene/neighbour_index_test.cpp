// NeighbourIndex and IndexTicket: division rounding, placement on the first update, counting,
// gathering without clearing, and removal when a ticket dies.
#include <gtest/gtest.h>

#include "scene/neighbour_index.h"

using driftglow::scene::MoverList;
using driftglow::scene::NeighbourIndex;
using driftglow::scene::SteeringMover;
using driftglow::scene::Vector3;

namespace {

SteeringMover moverAt(Vector3 p) {
    SteeringMover mover;
    mover.setPosition(p.x, p.y, p.z);
    return mover;
}

// Two movers 0.2 apart across x = 0 share a cell unless the x axis is split at 0. Within a cell
// the newest is reported first; across cells the lower x cell comes first.
TEST(NeighbourIndex, DivisionCountsRoundHalvesAwayFromZero) {
    struct Case {
        float divisionsX;
        bool splitAtZero;
    };
    const Case cases[] = {{1.49f, false}, {1.5f, true}, {2.49f, true}, {2.5f, false}, {0.5f, false}};
    for (const Case& c : cases) {
        NeighbourIndex index({0, 0, 0}, {3, 3, 3}, {c.divisionsX, 1, 1});
        const SteeringMover left = moverAt({-0.1f, 0, 0});
        const SteeringMover right = moverAt({0.1f, 0, 0});
        auto leftTicket = index.issueTicket(left);
        auto rightTicket = index.issueTicket(right);
        leftTicket->updatePosition(left.position());
        rightTicket->updatePosition(right.position());
        MoverList found;
        leftTicket->gatherNeighbours({0, 0, 0}, 1.0f, found);
        ASSERT_EQ(found.size(), 2u);
        EXPECT_EQ(found[0], c.splitAtZero ? &left : &right) << "divisions " << c.divisionsX;
    }
}

TEST(NeighbourIndex, TicketsArePlacedOnTheirFirstUpdateAndRemovedWithTheTicket) {
    NeighbourIndex index({0, -50, 0}, {110, 110, 110}, {10, 10, 10});
    const SteeringMover a = moverAt({0, -50, 0});
    const SteeringMover b = moverAt({5, -50, 0});
    auto ticketA = index.issueTicket(a);
    auto ticketB = index.issueTicket(b);
    EXPECT_EQ(index.count(), 0);
    MoverList found;
    ticketA->gatherNeighbours(a.position(), 30.0f, found);
    EXPECT_TRUE(found.empty());

    ticketA->updatePosition(a.position());
    ticketB->updatePosition({200, 0, 0});  // outside the box still counts
    EXPECT_EQ(index.count(), 2);

    ticketB->updatePosition(b.position());
    found = {&a};
    ticketA->gatherNeighbours(a.position(), 30.0f, found);
    EXPECT_EQ(found, (MoverList{&a, &b, &a}));  // appended, the querying mover included

    ticketB.reset();
    EXPECT_EQ(index.count(), 1);
    found.clear();
    ticketA->gatherNeighbours(a.position(), 30.0f, found);
    EXPECT_EQ(found, (MoverList{&a}));
}

}  // namespace
