// The contact index's memory, by its own accounting: the lists of touching balls it keeps
// grow with the contacts, and past the bound it counts contacts instead, in a rebuild and
// in a pass, so that a pile of coincident balls stays within the bound.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ContactIndex.h"
#include "EngineFixture.h"

using namespace BallEngine;
using namespace EngineTesting;

namespace {

constexpr std::size_t MiB = std::size_t{1} << 20;

class ContactMemoryTest : public EngineTest {
protected:
    void TearDown() override {
        SetContactMemoryBound(Before);
        EngineTest::TearDown();
    }

    // Count copies of one ball of radius 0.1.
    static void AddCoincident(int Count) {
        for (int Added = 0; Added < Count; ++Added) {
            Add({.Radius = 0.1, .X = 1, .Y = -2});
        }
    }

    std::size_t Before = ContactMemoryBound();
};

struct TPileCase {
    const char* Name;
    int Balls;
    std::size_t Bound;
    bool Counts;
};

void PrintTo(const TPileCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class CoincidentPileTest : public ContactMemoryTest,
                           public ::testing::WithParamInterface<TPileCase> {};

TEST_P(CoincidentPileTest, TheIndexStaysWithinTheBound) {
    const TPileCase& Case = GetParam();
    // The bound is shared: indexes of earlier tests in this process may hold some of it.
    const std::size_t Bound = ContactMemoryHeld() + Case.Bound;
    SetContactMemoryBound(Bound);
    AddCoincident(Case.Balls);
    TContactIndex Index;
    Index.Rebuild();
    EXPECT_EQ(Index.Counts(), Case.Counts);
    EXPECT_LE(Index.Bytes(), Case.Bound);
    EXPECT_LE(ContactMemoryHeld(), Bound);
    if (!Case.Counts) {
        // Each of the n(n-1)/2 touching pairs is listed under both of its balls.
        const std::size_t Pairs = static_cast<std::size_t>(Case.Balls) * (Case.Balls - 1) / 2;
        EXPECT_GE(Index.Bytes(), 2 * Pairs * sizeof(std::int32_t));
    }
}

const TPileCase PileCases[] = {
    {"ListedWithinTheDefaultBound", 1000, std::size_t{1} << 30, false},
    {"CountedBeyondASmallBound", 1000, 2 * MiB, true},
    // Their lists would take 1.6 GB.
    {"TwentyThousandCounted", 20000, 64 * MiB, true},
};

INSTANTIATE_TEST_SUITE_P(Piles, CoincidentPileTest, ::testing::ValuesIn(PileCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(ContactMemoryTest, APassThatOverflowsTheListsCountsWithinTheBound) {
    // The lists fit at the start of the pass; the nudges make more contacts than fit.
    AddCoincident(300);
    for (int Added = 0; Added < 300; ++Added) {
        Add({.Radius = 0.1, .X = 1.3, .Y = -1.7});
    }
    TContactIndex Index;
    Index.Rebuild();
    ASSERT_FALSE(Index.Counts());
    const std::size_t Bound = ContactMemoryHeld() + 64;
    SetContactMemoryBound(Bound);
    Index.ResolvePass();
    EXPECT_TRUE(Index.Counts());
    EXPECT_LE(ContactMemoryHeld(), Bound);
}

TEST_F(ContactMemoryTest, TheBoundIsSharedByEveryIndex) {
    AddCoincident(1000);
    TContactIndex First;
    First.Rebuild();
    ASSERT_FALSE(First.Counts());
    SetContactMemoryBound(First.Bytes() + First.Bytes() / 2);
    TContactIndex Second;
    Second.Rebuild();
    EXPECT_TRUE(Second.Counts());
    EXPECT_LE(ContactMemoryHeld(), ContactMemoryBound());
}

}  // namespace
