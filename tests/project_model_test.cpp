#include <cstddef>
#include <cstring>

#include <gtest/gtest.h>

#include "project/project_model.h"

// Must see the global before any other test of this program touches it.
TEST(ProjectGlobal, StartsAllZero) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&Project);
    std::size_t nonzero = 0;
    for (std::size_t i = 0; i < sizeof(TEditorProject); ++i)
        nonzero += bytes[i] != 0;
    EXPECT_EQ(nonzero, 0u);
    EXPECT_TRUE(ProjectFileName.empty());
}

// The project file stores these records byte for byte, little-endian.
TEST(ProjectRecords, StyleAndPortalBytesFollowTheFileLayout) {
    TSectorStyle style{};
    style.FloorShape = 9;
    style.CeilingShape = 16;
    style.FloorTextures[2] = -1;
    style.FloorLights[4] = 31;
    style.CeilingTextures[0] = 0x01020304;
    style.CeilingLights[0] = 7;
    style.Kind = skSidePortal;
    const auto* b = reinterpret_cast<const unsigned char*>(&style);
    EXPECT_EQ(b[0], 9);
    EXPECT_EQ(b[1], 16);
    EXPECT_EQ(b[12], 0xFF); // FloorTextures[2] at 4 + 8
    EXPECT_EQ(b[15], 0xFF);
    EXPECT_EQ(b[28], 31);   // FloorLights[4] at 24 + 4
    EXPECT_EQ(b[29], 0x04); // CeilingTextures[0], unaligned
    EXPECT_EQ(b[32], 0x01);
    EXPECT_EQ(b[49], 7);
    EXPECT_EQ(b[58], 2);

    TPortalView view{};
    view.Facing = pvCeiling;
    view.TargetRoom = 0x0102;
    view.Width = 3;
    view.Height = 4;
    view.Row = 2;
    view.Column = 5;
    const unsigned char expected[20] = {5, 0, 2, 1, 3, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0, 5, 0, 0, 0};
    EXPECT_EQ(std::memcmp(&view, expected, 20), 0);
}
