// Project files built field by field from the format tables, independently of the writer, together with
// the project that each must read into.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "project/project_model.h"

// A project on the heap, zeroed (the record is far too large for the stack).
struct TProjectDeleter {
    void operator()(TEditorProject* p) const;
};
using TProjectPtr = std::unique_ptr<TEditorProject, TProjectDeleter>;
TProjectPtr NewProjectRecord();

// Byte-for-byte equality; on a difference the message gives its offset in the record.
::testing::AssertionResult SameProject(const TEditorProject& a, const TEditorProject& b);

struct TRoomShape {
    std::uint16_t Z, X;
    std::int32_t Portals;
};

struct TProjectFixture {
    std::vector<std::uint8_t> File;
    TProjectPtr Want;
    // Offsets in File of the header's CurrentRoom and RoomCount, and of each room block's start.
    std::size_t CurrentRoomAt = 0, RoomCountAt = 0;
    std::vector<std::size_t> RoomAt;
};

// A file of the given version with one room per shape, every field (reserved bytes and the character places
// after each text included) filled from a generator seeded by seed; CurrentRoom is the last room (1 without
// rooms). The 40-byte blocks are zero.
TProjectFixture MakeProjectFixture(std::uint8_t version, const std::vector<TRoomShape>& rooms,
                                   unsigned seed = 1);

// Offsets inside a room block.
constexpr std::size_t RoomNumZAt = 82, RoomNumXAt = 84;
inline std::size_t RoomPortalCountAt(const TRoomShape& r) {
    return 86 + 110u * r.Z * r.X;
}

void PutU8(std::vector<std::uint8_t>& b, std::size_t at, std::uint8_t v);
void PutU16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v);
void PutI32(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v);
