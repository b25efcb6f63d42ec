// Texture strips are rebuilt at every level read; these measure a full rebuild and the copy underneath it.
#include <cstdlib>
#include <cstring>
#include <memory>

#include <benchmark/benchmark.h>

#include "level/texture_strip.h"

namespace {

// Deleter for the holder MakeLevel returns: ReleaseLevelBlocks gets the record while it is still
// valid, and only then is the calloc'd record itself freed.
struct TLevelFree {
    void operator()(TLevel* level) const {
        ReleaseLevelBlocks(*level);
        std::free(level);
    }
};

// 16 pages and 3,000 object textures of the three strip sizes.
std::unique_ptr<TLevel, TLevelFree> MakeLevel() {
    // calloc zeroes the whole record, so every count and pointer not set below starts at zero.
    std::unique_ptr<TLevel, TLevelFree> level(static_cast<TLevel*>(std::calloc(1, sizeof(TLevel))));
    AllocateTextiles(*level, 16, false);
    level->NumTextiles = 16;
    // Fills the 16 pages with i * 7 cut to a byte (index 37 gives 259, stored as 3), so the pixels
    // are not uniform.
    for (int i = 0; i < 16 * TexturePageBytes8; ++i)
        level->Textiles8[i] = static_cast<std::uint8_t>(i * 7);
    level->NumObjectTextures = 3000;
    const int heights[] = {64, 32, 16};
    // Heights cycle 64, 32, 16 by i % 3, so each strip size gets 1,000 of the 3,000 textures; x0
    // and y0 step by 64 from i % 4 and i / 4 % 4 (i = 5 gives height 32 at 64, 64).
    for (int i = 0; i < 3000; ++i) {
        TObjectTexture& t = level->ObjectTextures[i];
        int h = heights[i % 3], x0 = (i % 4) * 64, y0 = (i / 4 % 4) * 64;
        t.Tile = static_cast<std::uint16_t>(i % 16);
        t.Vertices[0] = {0, static_cast<std::uint8_t>(x0), 0, static_cast<std::uint8_t>(y0)};
        // x0 + 63 and y0 + h - 1 reach at most 192 + 63 = 255, so every corner fits its byte.
        t.Vertices[1] = {0, static_cast<std::uint8_t>(x0 + 63), 0, static_cast<std::uint8_t>(y0)};
        t.Vertices[2] = {0, static_cast<std::uint8_t>(x0 + 63), 0, static_cast<std::uint8_t>(y0 + h - 1)};
        t.Vertices[3] = {0, static_cast<std::uint8_t>(x0), 0, static_cast<std::uint8_t>(y0 + h - 1)};
    }
    return level;
}

void BM_CollectThreeStrips(benchmark::State& state) {
    auto level = MakeLevel();
    auto strips = std::make_unique<TTextureStrip[]>(3);
    // The strips are zeroed once, before the first collect; later iterations collect into the
    // strips the previous one left.
    std::memset(static_cast<void*>(strips.get()), 0, 3 * sizeof(TTextureStrip));
    for (auto _ : state) {
        CollectTexturesOfSize(64, 64, *level, strips[0]);
        CollectTexturesOfSize(64, 32, *level, strips[1]);
        CollectTexturesOfSize(64, 16, *level, strips[2]);
        benchmark::DoNotOptimize(strips[2].Image.Pixels);
    }
    // The strip images are freed once, after timing.
    for (int k = 0; k < 3; ++k)
        FreeImageBuffer(strips[k].Image);
}
BENCHMARK(BM_CollectThreeStrips)->Unit(benchmark::kMillisecond);

void BM_CopyImageRect64(benchmark::State& state) {
    TImageBuffer source{}, dest{};
    CreateImageBuffer(source, 256, 256);
    CreateImageBuffer(dest, 64, 64);
    for (auto _ : state) {
        // The bounds 64..127 and 128..191 each span 64, the size of dest.
        CopyImageRect(source, dest, 64, 128, 127, 191, 0, 0);
        benchmark::DoNotOptimize(dest.Pixels);
    }
    FreeImageBuffer(source);
    FreeImageBuffer(dest);
}
BENCHMARK(BM_CopyImageRect64);

} // namespace

BENCHMARK_MAIN();
