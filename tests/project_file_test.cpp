/*
 * Tests reading and writing of level project files against byte streams built by the fixture,
 * comparing whole project records byte for byte with SameProject. Reads go through
 * ReadProjectBytes, whose file name appears only in messages, or through ReadProjectFile from
 * disk. Writes go through ProjectFileBytes or WriteProjectFile. The tests pin the header layout,
 * the version rules, the three refusal outcomes and the thrown I/O error. Any refused or failed
 * read must leave the target record exactly as it was.
 */
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "project/project_file.h"
#include "level/binfile.h"
#include "project_fixture.h"
#include "test_support.h"

namespace {

// Each shape is Z sectors, X sectors and portal views. The 31 x 31 room has 961 sectors, within
// the 1,024 capacity, and the 1 x 1 room has no portal views.
const std::vector<TRoomShape> ThreeRooms = {{31, 31, 20}, {1, 1, 0}, {3, 5, 2}};

std::uint8_t Read(TEditorProject& p, const std::vector<std::uint8_t>& bytes, std::string* message = nullptr,
                  const std::string& path = "level.vlm") {
    // The default path "level.vlm" is the name that every vlmDoesNotFit message below begins with.
    return ReadProjectBytes(p, bytes.data(), bytes.size(), path, message);
}

// A project in memory that a failed read must leave alone.
TProjectPtr Earlier() {
    // Seed 99 differs from the default seed 1 of the files under test. Its random fields would
    // therefore most likely show any byte that a refused read copied in.
    return MakeProjectFixture(5, {{2, 2, 1}}, 99).Want;
}

TProjectPtr CopyOf(const TEditorProject& p) {
    auto copy = NewProjectRecord();
    // The raw copy into a second zeroed record keeps every byte, padding included, so SameProject
    // against the source holds before the read.
    std::memcpy(static_cast<void*>(copy.get()), &p, sizeof p);
    return copy;
}

} // namespace

TEST(ProjectFile, AProjectWithoutRoomsIs917BytesAndOpensEmpty) {
    auto p = NewProjectRecord();
    ClearProject(*p);
    const std::vector<std::uint8_t> bytes = ProjectFileBytes(*p);
    // The 917 bytes are the 18-byte magic and version, the texts up to offset 875, CurrentRoom and
    // RoomCount at 875 and 876, and the closing 40-byte block (877 + 40).
    ASSERT_EQ(bytes.size(), 917u);
    // The header starts with a length byte of 16, followed by the 16 magic characters and then the
    // version at byte 17; the writer stores 5.
    EXPECT_EQ(bytes[0], 16);
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 17), "Quorvex Vlm file");
    EXPECT_EQ(bytes[17], 5);
    EXPECT_EQ(bytes[875], 1); // CurrentRoom
    // Apart from the CurrentRoom byte, an empty project writes only zeros: every text length and
    // character place, RoomCount and the closing block.
    for (std::size_t i = 18; i < bytes.size(); ++i) {
        if (i == 875) continue;
        ASSERT_EQ(bytes[i], 0) << "byte " << i;
    }

    auto opened = Earlier();
    // Reading into a record full of other data must replace all of it for the result to equal the
    // cleared project.
    ASSERT_EQ(Read(*opened, bytes), vlmRead);
    EXPECT_TRUE(SameProject(*opened, *p));
    EXPECT_EQ(opened->RoomCount, 0);
    EXPECT_EQ(opened->CurrentRoom, 1);
}

// Every field of every room, the reserved bytes and the character places after each text's length come back
// as the file holds them, and writing the project again gives the same file.
TEST(ProjectFile, ReadsEveryFieldAndWritesTheSameBytesBack) {
    for (unsigned seed : {1u, 2u}) {
        TProjectFixture f = MakeProjectFixture(5, ThreeRooms, seed);
        auto p = Earlier();
        // Starting from a non-empty message checks that a successful read empties it.
        std::string message = "stale";
        ASSERT_EQ(Read(*p, f.File, &message), vlmRead);
        EXPECT_TRUE(message.empty());
        EXPECT_TRUE(SameProject(*p, *f.Want));
        // Room 0 gets Fixed[0], that is -1, as its first default texture. The file holds 0xFFFF,
        // so the wider record field only compares equal if the value was sign-extended.
        EXPECT_EQ(p->Rooms[0].DefaultTextures[0], -1); // read back negative, not as 65535
        // Byte-exact write-back means the writer emits all character places of each text, not only
        // Len of them, and the reserved bytes as read.
        EXPECT_EQ(ProjectFileBytes(*p), f.File);
    }
}

TEST(ProjectFile, SaveThenOpenGivesBackTheProject) {
    TTempDir dir;
    auto p = NewProjectRecord();
    ClearProject(*p);
    // Description has room for 100 characters, so only the first 100 'd' are kept, as the last
    // check shows.
    p->Description.Assign(std::string(120, 'd') + "tail"); // the caller cuts the edit to the capacity
    p->Comments.Assign("comments");
    p->BaseLevelPath.Assign("/levels/base.phd");
    p->ScriptPath.Assign("/levels/triggers.scp");
    p->OutputPath.Assign("/levels/out.phd");
    p->RoomCount = 2;
    p->CurrentRoom = 2;
    for (int r = 0; r < 2; ++r) {
        TEditorRoom& room = p->Rooms[r];
        room.Name.Assign("Room #" + std::to_string(r + 1));
        room.PosX = 10 * r;
        room.PosY = 20;
        room.Height = 4;
        for (std::int32_t& t : room.DefaultTextures)
            t = -1;
        room.DefaultTextures[4] = 12;
        room.DefaultLight = room.Ambient = 16;
        room.Flags[rfWater] = 1;
        room.Grid.NumZSectors = 31;
        room.Grid.NumXSectors = 31;
        // Every one of the 961 sectors is filled, including a reserved style byte, so dropping any
        // part of a sector or style record would change the compared bytes.
        for (int k = 0; k < 961; ++k) {
            room.Grid.Sectors[k] = {static_cast<std::uint16_t>(k % 7), 0xFFFF, 255, 1, 255, 3};
            room.Styles[k].FloorShape = static_cast<std::uint8_t>(k % 17);
            room.Styles[k].FloorTextures[texSurface] = k;
            room.Styles[k].CeilingTextures[texSurface] = -1;
            room.Styles[k].Reserved3[39] = 0xA5;
        }
        room.PortalCount = 1;
        room.Portals[0] = {pvCeiling, 7, static_cast<std::uint16_t>(2 - r), 3, 4, 2, 3};
    }
    const std::string path = dir.File("saved.vlm");
    WriteProjectFile(*p, path);
    // Each 31 x 31 room with one portal view takes 130 + 110 x 961 + 20 = 105,860 bytes, so the
    // file is 917 + 211,720 = 212,637 bytes.
    EXPECT_EQ(ReadBytes(path).size(), 917u + 2 * (130 + 110 * 961 + 20));

    auto opened = Earlier();
    ASSERT_EQ(ReadProjectFile(*opened, path), vlmRead);
    EXPECT_TRUE(SameProject(*opened, *p));
    EXPECT_EQ(opened->Description.Str(), std::string(100, 'd'));
}

TEST(ProjectFile, VersionFourHasNoScriptPathAndIsSavedAsVersionFive) {
    TProjectFixture f = MakeProjectFixture(4, ThreeRooms);
    // Without the 101-byte script path text, CurrentRoom falls at 774 instead of 875.
    ASSERT_EQ(f.CurrentRoomAt, 774u);
    auto p = Earlier();
    ASSERT_EQ(Read(*p, f.File), vlmRead);
    // The fixture's wanted record also leaves ScriptPath zeroed for version 4, so the read must
    // clear whatever the earlier project held there.
    EXPECT_TRUE(p->ScriptPath.Empty());
    EXPECT_TRUE(SameProject(*p, *f.Want));

    const std::vector<std::uint8_t> saved = ProjectFileBytes(*p);
    EXPECT_EQ(saved[17], 5);
    // Saving as version 5 adds the script path's length byte and its 100 character places (101
    // bytes) at offset 673, where the version 4 output path began.
    EXPECT_EQ(saved.size(), f.File.size() + 101);
    EXPECT_EQ(saved[673], 0); // an empty script path
}

TEST(ProjectFile, LaterVersionsAreReadAsVersionFive) {
    // The fixture emits the script path for every version from 5 up, so versions 6 and 255 must
    // use the version 5 layout.
    for (std::uint8_t version : {6, 255}) {
        TProjectFixture f = MakeProjectFixture(version, ThreeRooms);
        auto p = NewProjectRecord();
        ASSERT_EQ(Read(*p, f.File), vlmRead) << int(version);
        EXPECT_TRUE(SameProject(*p, *f.Want)) << int(version);
    }
}

// The version is tested before the magic; neither refusal touches the project.
TEST(ProjectFile, OldFormatsAndForeignFilesLeaveTheProjectAsItWas) {
    const std::vector<std::uint8_t> good = MakeProjectFixture(5, ThreeRooms).File;
    struct Case {
        const char* name;
        std::size_t at;
        std::uint8_t value;
        std::uint8_t outcome;
    } cases[] = {
        {"version 0", 17, 0, vlmOldFormat},
        {"version 3", 17, 3, vlmOldFormat},
        {"version 3 of a foreign file", 17, 3, vlmOldFormat}, // with the magic broken below as well
        {"magic length 15", 0, 15, vlmNotAProject},
        {"magic in other case", 1, 'q', vlmNotAProject},
        {"last magic character", 16, 'F', vlmNotAProject},
    };
    auto earlier = Earlier();
    // Each case patches one byte of a valid version 5 file and reads it into a fresh copy of the
    // same earlier record.
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = good;
        bytes[c.at] = c.value;
        // Breaking byte 5 inside the magic makes this case fail both checks, and the expected
        // vlmOldFormat shows which check decides.
        if (std::string(c.name).find("foreign") != std::string::npos) bytes[5] = 'X';
        auto p = CopyOf(*earlier);
        std::string message;
        EXPECT_EQ(Read(*p, bytes, &message), c.outcome) << c.name;
        // Neither refusal fills message; the texts to show are the two exported constants checked
        // below.
        EXPECT_TRUE(message.empty()) << c.name;
        EXPECT_TRUE(SameProject(*p, *earlier)) << c.name;
    }
    EXPECT_STREQ(OldFormatMessage, " Old 2D file format not supported ");
    EXPECT_STREQ(NotAProjectMessage, "Error Opening the file!");
}

// A file that ends early raises the I/O error, wherever it ends, and the project stays as it was (never
// emptied and half read).
TEST(ProjectFile, ATruncatedFileRaisesAndLeavesTheProjectAsItWas) {
    TProjectFixture f = MakeProjectFixture(5, ThreeRooms);
    const std::size_t r2 = f.RoomAt[1], r3 = f.RoomAt[2];
    // The cuts fall on the empty file, the magic, the missing version (17) and the texts. They
    // also hit the missing CurrentRoom (875), the first room's absent block (877), and the ends
    // and insides of later rooms. The last two, at size - 41 and size - 1, fall in the last room's
    // reserved block and the closing block, so even a short trailer counts as truncation.
    const std::size_t cuts[] = {0,
                                10,
                                17,
                                18,
                                500,
                                875,
                                877,
                                r2 - 1,
                                r2 + 3,
                                r2 + 90,
                                r3 + 86 + 8,
                                r3 + 200,
                                f.File.size() - 41,
                                f.File.size() - 1};
    auto earlier = Earlier();
    for (std::size_t cut : cuts) {
        std::vector<std::uint8_t> bytes(f.File.begin(), f.File.begin() + static_cast<long>(cut));
        auto p = CopyOf(*earlier);
        try {
            // The outcome is ignored because a cut file must throw rather than return any value.
            Read(*p, bytes, nullptr, "cut.vlm");
            ADD_FAILURE() << "a file cut at " << cut << " was read";
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.Code(), ioReadBeyondEnd) << cut;
            EXPECT_EQ(e.Describe(), "Read beyond end of file: cut.vlm");
        }
        EXPECT_TRUE(SameProject(*p, *earlier)) << "cut at " << cut;
    }
}

TEST(ProjectFile, CountsBeyondTheCapacitiesAreRefusedWithoutChangingTheProject) {
    TProjectFixture f = MakeProjectFixture(5, ThreeRooms);
    const std::size_t room2 = f.RoomAt[1], room3 = f.RoomAt[2];
    // The cases cover more than 128 rooms and a current room outside 1..RoomCount. With no rooms,
    // only current room 1 is accepted. The sector cases use 33 x 32 = 1,056, and 65535 x 65535,
    // whose product 4,294,836,225 is too large for a signed 32-bit int. The portal cases use 21
    // views and -1, which is stored as a signed 32-bit count.
    struct Case {
        std::function<void(std::vector<std::uint8_t>&)> patch;
        const char* message;
    } cases[] = {
        {[&](auto& b) { PutU8(b, f.RoomCountAt, 129); }, "level.vlm: 129 rooms, at most 128"},
        {[&](auto& b) { PutU8(b, f.RoomCountAt, 255); }, "level.vlm: 255 rooms, at most 128"},
        {[&](auto& b) { PutU8(b, f.CurrentRoomAt, 0); }, "level.vlm: current room 0, outside 1..3"},
        {[&](auto& b) { PutU8(b, f.CurrentRoomAt, 4); }, "level.vlm: current room 4, outside 1..3"},
        {[&](auto& b) { PutU8(b, f.RoomCountAt, 0), PutU8(b, f.CurrentRoomAt, 0); },
         "level.vlm: current room 0, outside 1..1"},
        {[&](auto& b) { PutU8(b, f.RoomCountAt, 0), PutU8(b, f.CurrentRoomAt, 2); },
         "level.vlm: current room 2, outside 1..1"},
        {[&](auto& b) { PutU16(b, room2 + RoomNumZAt, 33), PutU16(b, room2 + RoomNumXAt, 32); },
         "level.vlm: room 2: 33 x 32 sectors, at most 1024"},
        {[&](auto& b) { PutU16(b, room2 + RoomNumZAt, 65535), PutU16(b, room2 + RoomNumXAt, 65535); },
         "level.vlm: room 2: 65535 x 65535 sectors, at most 1024"},
        {[&](auto& b) { PutI32(b, room3 + RoomPortalCountAt(ThreeRooms[2]), 21); },
         "level.vlm: room 3: 21 portal views, at most 20"},
        {[&](auto& b) { PutI32(b, room3 + RoomPortalCountAt(ThreeRooms[2]), -1); },
         "level.vlm: room 3: -1 portal views, at most 20"},
    };
    auto earlier = Earlier();
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = f.File;
        c.patch(bytes);
        auto p = CopyOf(*earlier);
        std::string message;
        // Unlike the old-format and foreign-file refusals, vlmDoesNotFit writes the exact message
        // with the file name and the offending numbers.
        EXPECT_EQ(Read(*p, bytes, &message), vlmDoesNotFit) << c.message;
        EXPECT_EQ(message, c.message);
        EXPECT_TRUE(SameProject(*p, *earlier)) << c.message;
    }
}

// 1,024 sectors and 20 portal views are within the capacities, whatever the room dialog allows.
TEST(ProjectFile, RoomsAtTheCapacitiesAreRead) {
    // Room 1 is 1,024 x 1 with 20 portal views, room 2 is 32 x 32 = 1,024 sectors, and room 3 has
    // no sectors at all; all three must read.
    TProjectFixture f = MakeProjectFixture(5, {{1024, 1, 20}, {32, 32, 0}, {0, 0, 0}});
    auto p = NewProjectRecord();
    ASSERT_EQ(Read(*p, f.File), vlmRead);
    EXPECT_TRUE(SameProject(*p, *f.Want));
}

TEST(ProjectFile, AFailedSaveKeepsTheEarlierFile) {
    TTempDir dir;
    const std::string path = dir.File("work.vlm");
    const std::vector<std::uint8_t> earlier = MakeProjectFixture(5, ThreeRooms).File;
    WriteBytes(path, earlier);

    auto p = NewProjectRecord();
    ClearProject(*p);
    p->RoomCount = 200; // beyond the records: refused before anything is written
    EXPECT_THROW(WriteProjectFile(*p, path), std::invalid_argument);
    p->RoomCount = 1;
    // With the room count valid again, 21 portal views in room 1 exceed the limit of 20 and are
    // refused the same way.
    p->Rooms[0].PortalCount = 21;
    EXPECT_THROW(WriteProjectFile(*p, path), std::invalid_argument);
    // After both refusals the earlier file keeps its bytes, and the folder holds no other entry,
    // such as a leftover temporary file.
    EXPECT_EQ(ReadBytes(path), earlier);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"work.vlm"});

    p->Rooms[0].PortalCount = 0;
    // A folder that does not exist and a missing file both raise EInOutError, not invalid_argument
    // or a return code.
    EXPECT_THROW(WriteProjectFile(*p, dir.File("no such folder/work.vlm")), EInOutError);
    EXPECT_THROW(ReadProjectFile(*p, dir.File("missing.vlm")), EInOutError);
}
