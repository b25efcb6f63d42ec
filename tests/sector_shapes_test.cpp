/*
 * Checks the sector shape table and the slope index table against values written out in full and
 * against structural rules. For each shape it checks the eight height slots and the click count,
 * which is the highest height divided by 256. It also checks the repeated slots, that level shapes
 * have slope code 0, and that some shapes are quarter turns of others. The index tests check
 * sample lookups and that equal slopes share entries. They also check that the 80 nonzero entries
 * tile words 1 to 288 with no gaps or overlaps.
 */
#include <algorithm>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "level/sector_shapes.h"

namespace {

struct TExpectedShape {
    int Clicks;
    int Heights[8];
    int SlopeCode;
};

// The shape table as published for the editor's users, all eight slots written out.
const TExpectedShape Expected[NumSectorShapes] = {
    {0, {0, 0, 0, 0, 0, 0, 0, 0}, 0},
    {4, {1024, 1024, 1024, 1024, 1024, 1024, 1024, 1024}, 0},
    {3, {768, 768, 768, 768, 768, 768, 768, 768}, 0},
    {2, {512, 512, 512, 512, 512, 512, 512, 512}, 0},
    {1, {256, 256, 256, 256, 256, 256, 256, 256}, 0},
    {2, {512, 512, 0, 0, 0, 512, 512, 0}, 1},
    {4, {1024, 1024, 512, 512, 512, 1024, 1024, 512}, 1},
    {4, {512, 512, 1024, 1024, 1024, 512, 512, 1024}, 2},
    {2, {0, 0, 512, 512, 512, 0, 0, 512}, 2},
    {4, {1024, 1024, 0, 0, 0, 1024, 1024, 0}, 3},
    {4, {0, 0, 1024, 1024, 1024, 0, 0, 1024}, 4},
    {2, {0, 512, 512, 0, 0, 0, 512, 512}, 5},
    {4, {512, 1024, 1024, 512, 512, 512, 1024, 1024}, 5},
    {4, {1024, 512, 512, 1024, 1024, 1024, 512, 512}, 6},
    {2, {512, 0, 0, 512, 512, 512, 0, 0}, 6},
    {4, {0, 1024, 1024, 0, 0, 0, 1024, 1024}, 7},
    {4, {1024, 0, 0, 1024, 1024, 1024, 0, 0}, 8},
};

// The index depends only on the two slope codes. For example, floor shape 5 (code 1) with ceiling
// 0 (code 0) reads [1][0] and gives 1.
std::uint16_t IndexFor(int floorShape, int ceilingShape) {
    return SlopeFloorDataIndex[SectorShapes[floorShape].SlopeCode][SectorShapes[ceilingShape].SlopeCode];
}

} // namespace

TEST(SectorShapes, AllSeventeenRecordsAndTheirInvariants) {
    for (int n = 0; n < NumSectorShapes; ++n) {
        SCOPED_TRACE(n);
        const TSectorShape& s = SectorShapes[n];
        // Only shape 0 has Flag 16.
        EXPECT_EQ(s.Flag, n == 0 ? 16 : 0);
        EXPECT_EQ(s.Spare, 0);
        EXPECT_EQ(s.Clicks, Expected[n].Clicks);
        EXPECT_EQ(s.SlopeCode, Expected[n].SlopeCode);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(s.Heights[i], Expected[n].Heights[i]) << "slot " << i;
        // Shape 6 has 4 clicks and a highest slot of 1024, which equals 4 * 256.
        EXPECT_EQ(s.Clicks * 256, *std::max_element(s.Heights, s.Heights + 8));
        // Slots 4 to 7 repeat slots 3, 0, 1 and 2.
        EXPECT_EQ(s.Heights[4], s.Heights[3]);
        EXPECT_EQ(s.Heights[5], s.Heights[0]);
        EXPECT_EQ(s.Heights[6], s.Heights[1]);
        EXPECT_EQ(s.Heights[7], s.Heights[2]);
        // A level shape has one height everywhere; a sloped one does not.
        bool level = std::all_of(s.Heights, s.Heights + 8, [&](int h) { return h == s.Heights[0]; });
        EXPECT_EQ(level, s.SlopeCode == 0);
    }
    // Shapes 11..16 are 5..10 turned a quarter turn.
    for (int n = 5; n <= 10; ++n)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(SectorShapes[n + 6].Heights[i], SectorShapes[n].Heights[(i + 3) % 4]);
}

TEST(SlopeFloorDataIndex, KnownSectors) {
    const struct {
        int Floor, Ceiling, Index;
    } cases[] = {
        {0, 0, 0},   {1, 4, 0},    {4, 2, 0},     {5, 0, 1},  {16, 0, 15}, {0, 5, 17},
        {3, 16, 31}, {9, 12, 113}, {16, 16, 285}, {5, 5, 33}, {5, 16, 61}, {7, 5, 65},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IndexFor(c.Floor, c.Ceiling), c.Index) << c.Floor << "/" << c.Ceiling;
    // Only the inclination counts, not the base height.
    for (auto [a, b] : {std::pair{5, 6}, {7, 8}, {11, 12}, {13, 14}})
        for (int other = 0; other < NumSectorShapes; ++other) {
            EXPECT_EQ(IndexFor(a, other), IndexFor(b, other));
            EXPECT_EQ(IndexFor(other, a), IndexFor(other, b));
        }
}

// Every index names its own entry in the template: floor-only and ceiling-only entries take two words,
// combined entries four, none overlaps another, and all lie in words 1..288.
TEST(SlopeFloorDataIndex, EntriesTileTheTemplate) {
    std::vector<std::pair<int, int>> spans;
    for (int r = 0; r < NumSlopeCodes; ++r)
        for (int c = 0; c < NumSlopeCodes; ++c) {
            // The row is the floor's slope code and the column is the ceiling's slope code. Only
            // 0/0 maps to 0.
            int v = SlopeFloorDataIndex[r][c];
            if (r == 0 && c == 0) {
                EXPECT_EQ(v, 0);
                continue;
            }
            // Eight floor-only and eight ceiling-only entries take 2 words each, and 64 combined
            // entries take 4 each. That totals 288 words.
            int width = (r > 0 && c > 0) ? 4 : 2;
            spans.push_back({v, v + width});
        }
    std::sort(spans.begin(), spans.end());
    ASSERT_EQ(spans.size(), 80u);
    EXPECT_EQ(spans.front().first, 1);
    EXPECT_EQ(spans.back().second, 289);
    // Each sorted span must start where the previous one ends, which rules out both gaps and
    // overlaps.
    for (std::size_t i = 1; i < spans.size(); ++i)
        EXPECT_EQ(spans[i].first, spans[i - 1].second);
}
