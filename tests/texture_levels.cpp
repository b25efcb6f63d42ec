/*
 * Builds first-game-kind test levels whose textures can be checked by colour alone. TexturedLevel
 * starts from SampleLevel, installs a palette with no black entry and fills 8-bit pages so each
 * index follows from the pixel's position. WriteTexturedLevel writes that model out, and
 * PageColour reuses both formulas to predict what a viewer shows.
 */
#include "texture_levels.h"

namespace {

std::uint8_t PageIndex(int x, int y) {
    // y counts rows across all pages, so the last term adds 3 per page; the cast keeps the low
    // byte. Example: (17, 20) gives 2 + 64 + 0 = 66.
    return static_cast<std::uint8_t>(x / 8 + 32 * (y / 8) + 3 * (y / TexturePageSide));
}

// Entry i: red i div 4, green i mod 64, blue full, so entries differ and none is black.
std::uint8_t PaletteComponent(int i, int c) {
    return static_cast<std::uint8_t>(c == 0 ? i / 4 : c == 1 ? i % 64 : 63);
}

} // namespace

TObjectTexture BoxTexture(const TTextureBox& b) {
    TObjectTexture t{};
    t.Tile = static_cast<std::uint16_t>(b.Tile);
    auto at = [](int x, int y) {
        return TObjectTextureVertex{0, static_cast<std::uint8_t>(x), 0, static_cast<std::uint8_t>(y)};
    };
    t.Vertices[0] = at(b.X0, b.Y0);
    t.Vertices[1] = at(b.X1, b.Y0);
    t.Vertices[2] = at(b.X1, b.Y1);
    t.Vertices[3] = at(b.X0, b.Y1);
    return t;
}

TEmitLevel TexturedLevel(const std::vector<TObjectTexture>& textures, int pages) {
    TEmitLevel level = SampleLevel(gkTR1);
    for (int i = 0; i < PaletteEntries; ++i)
        for (int c = 0; c < 3; ++c)
            level.Palette[static_cast<std::size_t>(3 * i + c)] = PaletteComponent(i, c);
    level.Textiles8.assign(static_cast<std::size_t>(pages) * TexturePageBytes8, 0);
    for (int y = 0; y < pages * TexturePageSide; ++y)
        for (int x = 0; x < TexturePageSide; ++x)
            level.Textiles8[static_cast<std::size_t>(y) * TexturePageSide + static_cast<std::size_t>(x)] =
                PageIndex(x, y);
    level.ObjectTextures = textures;
    return level;
}

std::string WriteTexturedLevel(const std::string& path, const std::vector<TObjectTexture>& textures,
                               int pages) {
    EmitLevelFile(path, TexturedLevel(textures, pages), gkTR1);
    return path;
}

TRgb PageColour(int x, int y) {
    const int i = PageIndex(x, y);
    // Palette components are 6-bit, so 4 times each gives the 8-bit colour: 63 shows as 252.
    return {static_cast<std::uint8_t>(4 * PaletteComponent(i, 0)),
            static_cast<std::uint8_t>(4 * PaletteComponent(i, 1)),
            static_cast<std::uint8_t>(4 * PaletteComponent(i, 2))};
}
