#include <cstring>
#include <vector>

#include "script/script_level.h"
#include "script/trscript.h"

namespace {

constexpr std::uint16_t LastBit = 0x8000;

// The copy of the chain that starts at index old, each entry's first word with its last-entry bit
// cleared. Reading stops at the end of the floor data (n), so a chain without a closing entry is cut there.
std::vector<std::uint16_t> CopyOfChain(const std::uint16_t* fd, std::int32_t n, std::int32_t old) {
    std::vector<std::uint16_t> out;
    std::int32_t pos = old;
    auto take = [&](std::uint16_t& w) {
        if (pos >= n) return false;
        w = fd[pos++];
        return true;
    };
    std::uint16_t first = 0;
    while (take(first)) {
        out.push_back(static_cast<std::uint16_t>(first & ~LastBit));
        const std::uint8_t function = static_cast<std::uint8_t>(first & 0xFF);
        std::uint16_t w = 0;
        if (function == 4) {
            if (!take(w)) break; // setup
            out.push_back(w);
            const int type = (first >> 8) & 0x7F;
            if (type >= 2 && type <= 5) {
                if (!take(w)) break; // item
                out.push_back(w);
            }
            for (;;) {
                if (!take(w)) return out;
                out.push_back(w);
                if (((w >> 10) & 0x1F) == 1) { // a camera action carries a second word
                    if (!take(w)) return out;
                    out.push_back(w);
                }
                if (w & LastBit) break;
            }
        } else if (function != 5) { // kill entries are one word; the others carry one data word
            if (!take(w)) break;
            out.push_back(w);
        }
        if (first & LastBit) break;
    }
    return out;
}

} // namespace

int InsertSectorFloorData(TLevel& level, int room, int x, int z, const std::uint8_t* data, int byteCount) {
    TSector* s = ScriptSector(level, room, x, z);
    if (!s || byteCount < 0) return -1;
    const std::int32_t n = level.NumFloorData;
    if (n < 0 || n > MaxFloorData) return -1;
    const std::int32_t old = s->FloorDataIndex;
    std::vector<std::uint16_t> chain;
    if (old != 0) chain = CopyOfChain(level.FloorData, n, old);

    const std::int64_t dataWords = (std::int64_t(byteCount) + 1) / 2;
    const std::int64_t end = std::int64_t(n) + std::int64_t(chain.size()) + dataWords;
    // Nothing is written unless the whole chain and the data fit, and the new index fits its 16 bits.
    if (end > MaxFloorData || n > 0xFFFF) return -1;

    s->FloorDataIndex = static_cast<std::uint16_t>(n);
    std::uint16_t* write = level.FloorData + n;
    if (!chain.empty()) std::memcpy(write, chain.data(), chain.size() * sizeof(std::uint16_t));
    write += chain.size();
    if (byteCount > 0) std::memcpy(write, data, static_cast<std::size_t>(byteCount));
    level.NumFloorData = static_cast<std::int32_t>(n + std::int64_t(chain.size()) + byteCount / 2);
    return 0;
}
