// A jellyfish as constructed: its random speed, phase and strand lengths, the order of its
// strand list, and the body's part list that every body links the same way.
#include "render/jellyfish.h"

#include "platform/win32/kernel.h"

#include <gtest/gtest.h>

#include <memory>

using driftglow::render::Jellyfish;
using driftglow::render::JellyfishBody;
using driftglow::render::MeshSet;
using driftglow::render::Strand;
using driftglow::scene::RandomSequence;

namespace {

// Builds jellyfish and bodies and checks the state construction leaves behind: random values,
// strand order and part links. LinkLengths walks the body's strand chain and flattens the link
// lengths into one vector, so two jellyfish can be compared in one step.
std::vector<float> LinkLengths(const Jellyfish& jellyfish) {
    std::vector<float> lengths;
    for (const Strand* strand = jellyfish.body->strands; strand != nullptr; strand = strand->next) {
        lengths.insert(lengths.end(), strand->linkLengths.begin(), strand->linkLengths.end());
    }
    return lengths;
}

TEST(JellyfishConstruction, JellyfishBuiltWithinOneTickAreTwins) {
    RandomSequence random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const DWORD before = GetTickCount();
        Jellyfish first(random), second(random);
        // Both constructors must fall within one tick for the twins to be equal, so a pair that
        // straddles a change is dropped and built again.
        if (GetTickCount() != before) continue;
        EXPECT_EQ(first.speed, second.speed);
        EXPECT_EQ(first.phase, second.phase);
        EXPECT_EQ(LinkLengths(first), LinkLengths(second));
        return;
    }
    GTEST_SKIP() << "the tick count changed during every attempt";
}

TEST(JellyfishConstruction, SpeedPhaseAndStrandsLieInTheirRanges) {
    RandomSequence random;
    Jellyfish jellyfish(random);
    EXPECT_GE(jellyfish.speed, 3.5f);
    EXPECT_LE(jellyfish.speed, 5.0f);
    // Equality with its own floor means the phase is a whole number.
    EXPECT_EQ(jellyfish.phase, std::floor(jellyfish.phase));
    EXPECT_GE(jellyfish.phase, 0.0f);
    EXPECT_LE(jellyfish.phase, 32767.0f);

    // The list holds the 32 rim strands, then the 12 core strands, each in index order.
    std::vector<const Strand*> expected;
    for (const auto& strand : jellyfish.rimStrands) expected.push_back(strand.get());
    for (const auto& strand : jellyfish.coreStrands) expected.push_back(strand.get());
    std::vector<const Strand*> listed;
    for (const Strand* strand = jellyfish.body->strands; strand != nullptr; strand = strand->next) {
        listed.push_back(strand);
    }
    // Comparing pointers proves both order and count, and the loop below relies on it to pick
    // ranges by index: 31 is the last rim strand, 32 the first core strand.
    ASSERT_EQ(listed, expected);
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const float low = i < 32 ? 0.5f : 3.0f, high = i < 32 ? 1.25f : 5.0f;
        EXPECT_EQ(listed[i]->nodeCount, 8u);
        EXPECT_EQ(listed[i]->spriteCount, 256u);
        for (float length : listed[i]->linkLengths) {
            EXPECT_GE(length, low) << "strand " << i;
            EXPECT_LE(length, high) << "strand " << i;
        }
    }
}

TEST(JellyfishConstruction, BodiesLinkTheSharedPartsAlikeAndRefuseAnEighth) {
    std::vector<std::unique_ptr<MeshSet>> sets;
    // One set more than the seven parts a body takes here, so that the last can be refused.
    for (int i = 0; i < 8; ++i) sets.push_back(std::make_unique<MeshSet>(10, 0, 0));
    JellyfishBody first(7, 10), second(7, 10);
    for (JellyfishBody* body : {&first, &second}) {
        // The return value is the part's index. Sets 0 and 1 get flag 0 and sets 2 to 6 get flag
        // 1, which gives the flag list checked at the end.
        for (int i = 0; i < 7; ++i) EXPECT_EQ(body->addPart(sets[i].get(), i >= 2 ? 1 : 0), i);
        EXPECT_EQ(body->addPart(sets[7].get(), 1), -1);
        // A second wiring of the same body adds nothing and leaves the links alone.
        EXPECT_EQ(body->addPart(sets[0].get(), 0), -1);
    }
    // Checked only after both bodies are wired: the links live in the shared sets, so wiring the
    // second body must leave the first one's chain whole.
    for (JellyfishBody* body : {&first, &second}) {
        const MeshSet* set = body->parts;
        for (int i = 0; i < 7; ++i, set = set->next) EXPECT_EQ(set, sets[i].get()) << "part " << i;
        // After seven steps the chain must end, which shows that the refused eighth set was not
        // linked.
        EXPECT_EQ(set, nullptr);
        EXPECT_EQ(body->partFlags, (std::vector<int>{0, 0, 1, 1, 1, 1, 1}));
    }
}

}  // namespace
