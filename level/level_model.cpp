#include "level/level_model.h"

#include <cstdlib>
#include <cstring>
#include <new>

TLevel Level;

bool LevelHeld(const TLevel& level) { return level.Signature == LevelSignature; }

namespace {

template <typename T> T* AllocateBlock(std::size_t bytes) {
    // calloc: a block the file does not fill completely must not expose old heap contents.
    void* p = std::calloc(bytes ? bytes : 1, 1);
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
}

} // namespace

void AllocateTextiles(TLevel& level, std::int32_t numTextiles, bool with16Bit) {
    std::free(level.Textiles8);
    std::free(level.Textiles16);
    level.Textiles8 = nullptr;
    level.Textiles16 = nullptr;
    std::size_t pages = numTextiles > 0 ? static_cast<std::size_t>(numTextiles) : 0;
    level.Textiles8 = AllocateBlock<std::uint8_t>(pages * TexturePageBytes8);
    if (with16Bit) level.Textiles16 = AllocateBlock<std::uint16_t>(pages * TexturePageBytes16);
}

void AllocateSamples(TLevel& level, std::int32_t numBytes) {
    std::free(level.Samples);
    level.Samples = nullptr;
    level.Samples = AllocateBlock<std::uint8_t>(numBytes > 0 ? static_cast<std::size_t>(numBytes) : 0);
}

void ReleaseLevelBlocks(TLevel& level) {
    std::free(level.Textiles8);
    std::free(level.Textiles16);
    std::free(level.Samples);
    level.Textiles8 = nullptr;
    level.Textiles16 = nullptr;
    level.Samples = nullptr;
}

void ClearLevel(TLevel& level) {
    ReleaseLevelBlocks(level);
    std::memset(static_cast<void*>(&level), 0, sizeof(TLevel));
}
