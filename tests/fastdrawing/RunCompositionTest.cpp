// The cut of a frame's balls into runs and the runs' images put together by depth, as one
// context drawing them in order with GL_LESS would have left its framebuffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "RunComposition.h"

using namespace FastDrawing;

namespace {

TEST(CutIntoRuns, RunsCoverTheListInOrderWithSizesWithinOne) {
    struct TCase {
        std::size_t Count;
        std::size_t Runs;
        std::vector<std::size_t> Ends;
    };
    const TCase Cases[] = {
        {0, 4, {}},        {1, 4, {1}},
        {3, 4, {1, 2, 3}}, {4, 4, {1, 2, 3, 4}},
        {10, 1, {10}},     {10, 3, {3, 6, 10}},
        {7, 2, {3, 7}},    {1000, 7, {142, 285, 428, 571, 714, 857, 1000}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.Count << " balls in " << Case.Runs << " runs");
        const std::vector<TRun> Runs = CutIntoRuns(Case.Count, Case.Runs);
        ASSERT_EQ(Runs.size(), Case.Ends.size());
        std::size_t First = 0;
        for (std::size_t Index = 0; Index < Runs.size(); ++Index) {
            EXPECT_EQ(Runs[Index].First, First) << "run " << Index;
            EXPECT_EQ(Runs[Index].End, Case.Ends[Index]) << "run " << Index;
            First = Runs[Index].End;
        }
    }
}

// Three runs of a row of five pixels; the colour bytes name the run that drew them.
class ComposeRowsTest : public testing::Test {
protected:
    static constexpr int Width = 5;
    std::vector<std::vector<float>> Depths = {
        {1.0f, 0.5f, 0.5f, 0.3f, 1.0f},
        {1.0f, 0.5f, 0.4f, 0.3f, 0.9f},
        {0.7f, 0.2f, 0.4f, 0.3f, 1.0f},
    };
    std::vector<std::vector<std::uint8_t>> Colours;
    std::vector<std::uint8_t> Colour = std::vector<std::uint8_t>(4 * Width, 99);
    std::vector<float> Depth = std::vector<float>(Width, -1.0f);

    void SetUp() override {
        for (std::uint8_t Run = 0; Run < Depths.size(); ++Run) {
            Colours.emplace_back(4 * Width, static_cast<std::uint8_t>(10 + Run));
        }
    }

    std::vector<TRunImage> Images(std::size_t Count) const {
        std::vector<TRunImage> List;
        for (std::size_t Run = 0; Run < Count; ++Run) {
            List.push_back({Colours[Run].data(), Depths[Run].data()});
        }
        return List;
    }

    std::vector<int> WinningRuns() const {
        std::vector<int> Runs;
        for (int Pixel = 0; Pixel < Width; ++Pixel) {
            for (int Byte = 1; Byte < 4; ++Byte) {
                EXPECT_EQ(Colour[4 * Pixel + Byte], Colour[4 * Pixel]) << "pixel " << Pixel;
            }
            Runs.push_back(Colour[4 * Pixel] - 10);
        }
        return Runs;
    }
};

TEST_F(ComposeRowsTest, NearestDepthWinsAndAnEqualDepthKeepsTheEarlierRun) {
    ComposeRows(Images(3), Width, 0, 1, Colour.data(), Depth.data());
    // Pixel 0: only the last run drew; 1: nearer in the last; 2: equal in runs 1 and 2;
    // 3: equal in all; 4: nearer in the middle one.
    EXPECT_EQ(WinningRuns(), (std::vector<int>{2, 2, 1, 0, 1}));
    EXPECT_EQ(Depth, (std::vector<float>{0.7f, 0.2f, 0.4f, 0.3f, 0.9f}));
}

TEST_F(ComposeRowsTest, OneRunIsCopiedAsItIs) {
    ComposeRows(Images(1), Width, 0, 1, Colour.data(), Depth.data());
    EXPECT_EQ(WinningRuns(), (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(Depth, Depths[0]);
}

// Bands of rows are put together on their own: rows outside the band stay as they were.
TEST(ComposeRows, OnlyTheBandsRowsAreWritten) {
    const int Width = 2;
    const std::vector<float> Near(6, 0.25f);
    const std::vector<float> Far(6, 0.75f);
    const std::vector<std::uint8_t> NearColour(24, 1);
    const std::vector<std::uint8_t> FarColour(24, 2);
    std::vector<std::uint8_t> Colour(24, 0);
    std::vector<float> Depth(6, -1.0f);
    ComposeRows({{FarColour.data(), Far.data()}, {NearColour.data(), Near.data()}}, Width, 1, 2,
                Colour.data(), Depth.data());
    EXPECT_EQ(Depth, (std::vector<float>{-1, -1, 0.25f, 0.25f, -1, -1}));
    EXPECT_EQ(std::vector<std::uint8_t>(Colour.begin() + 8, Colour.begin() + 16),
              std::vector<std::uint8_t>(8, 1));
    EXPECT_EQ(std::vector<std::uint8_t>(Colour.begin(), Colour.begin() + 8),
              std::vector<std::uint8_t>(8, 0));
    EXPECT_EQ(std::vector<std::uint8_t>(Colour.begin() + 16, Colour.end()),
              std::vector<std::uint8_t>(8, 0));
}

}  // namespace
