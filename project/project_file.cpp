#include "project/project_file.h"

#include <cstring>
#include <stdexcept>
#include <string_view>

#include "level/binfile.h"

namespace {

constexpr std::size_t MagicBytes = 17;      // length byte and 16 characters
constexpr std::size_t PadBytes = 40;        // the zeros after each room and after the last one
constexpr std::size_t RoomFixedBytes = 130; // a room block without its sectors, styles and views
constexpr std::size_t SectorFileBytes = 8 + sizeof(TSectorStyle); // a sector and its style

static_assert(sizeof(TSector) == 8);

// A file whose counts the project cannot hold.
struct TDoesNotFit {
    std::string What;
};

[[noreturn]] void DoesNotFit(std::string what) {
    throw TDoesNotFit{std::move(what)};
}

std::string RoomPrefix(int room) {
    return "room " + std::to_string(room) + ": ";
}

// The capacities, shared by the writer's guard and the reader's checks; room counts from 1.
void CheckSectors(int room, unsigned z, unsigned x) {
    if (static_cast<unsigned long>(z) * x > MaxSectors)
        DoesNotFit(RoomPrefix(room) + std::to_string(z) + " x " + std::to_string(x) + " sectors, at most " +
                   std::to_string(MaxSectors));
}
void CheckPortalCount(int room, std::int32_t n) {
    if (n < 0 || n > MaxPortalViews)
        DoesNotFit(RoomPrefix(room) + std::to_string(n) + " portal views, at most " +
                   std::to_string(MaxPortalViews));
}
void CheckRoomCount(unsigned n) {
    if (n > MaxProjectRooms)
        DoesNotFit(std::to_string(n) + " rooms, at most " + std::to_string(MaxProjectRooms));
}

std::size_t SectorCount(const TSectorGrid& grid) {
    return static_cast<std::size_t>(grid.NumZSectors) * grid.NumXSectors;
}

void WriteRoom(TByteWriter& out, const TEditorRoom& room) {
    out.Write(room.PosX);
    out.Write(room.PosZ);
    out.Write(room.Name);
    out.Write(room.PosY);
    out.Write(room.Height);
    // The file keeps 16 bits of each default texture; the reader extends the sign again.
    for (std::int32_t texture : room.DefaultTextures)
        out.Write(static_cast<std::int16_t>(texture));
    out.Write(room.DefaultLight);
    out.Write(room.Ambient);
    out.WriteArray(room.Flags, NumRoomFlags);
    out.Write(room.Grid.NumZSectors);
    out.Write(room.Grid.NumXSectors);
    const std::size_t n = SectorCount(room.Grid);
    out.WriteArray(room.Grid.Sectors, n);
    out.WriteArray(room.Styles, n);
    out.Write(room.PortalCount);
    out.WriteArray(room.Portals, static_cast<std::size_t>(room.PortalCount));
    const std::uint8_t zeros[PadBytes] = {};
    out.WriteBytes(zeros, PadBytes);
}

// Reads one room block into room, which is zero; number counts from 1.
void ReadRoom(TByteReader& in, TEditorRoom& room, int number) {
    room.PosX = in.Read<std::int32_t>();
    room.PosZ = in.Read<std::int32_t>();
    room.Name = in.Read<TShortString<40>>();
    room.PosY = in.Read<std::uint8_t>();
    room.Height = in.Read<std::uint8_t>();
    for (std::int32_t& texture : room.DefaultTextures)
        texture = in.Read<std::int16_t>();
    room.DefaultLight = in.Read<std::uint8_t>();
    room.Ambient = in.Read<std::int32_t>();
    in.ReadArray(room.Flags, NumRoomFlags);
    const auto z = in.Read<std::uint16_t>();
    const auto x = in.Read<std::uint16_t>();
    CheckSectors(number, z, x);
    room.Grid.NumZSectors = z;
    room.Grid.NumXSectors = x;
    const std::size_t n = SectorCount(room.Grid);
    in.ReadArray(room.Grid.Sectors, n);
    in.ReadArray(room.Styles, n);
    const auto portals = in.Read<std::int32_t>();
    CheckPortalCount(number, portals);
    room.PortalCount = portals;
    in.ReadArray(room.Portals, static_cast<std::size_t>(portals));
    in.Skip(PadBytes);
}

// What a file holds before it replaces the project: the header and the rooms in use.
struct TReadProject {
    TShortString<100> Description{};
    TShortString<250> Comments{};
    TShortString<100> BaseLevelPath{}, ItemsPath{}, MeshesPath{}, ScriptPath{}, OutputPath{};
    std::uint8_t CurrentRoom = 0, RoomCount = 0;
    std::vector<TEditorRoom> Rooms;
};

// The header after the version byte, and the rooms.
void ReadBody(TByteReader& in, TReadProject& project, std::uint8_t version) {
    project.Description = in.Read<TShortString<100>>();
    project.Comments = in.Read<TShortString<250>>();
    project.BaseLevelPath = in.Read<TShortString<100>>();
    project.ItemsPath = in.Read<TShortString<100>>();
    project.MeshesPath = in.Read<TShortString<100>>();
    if (version > 4) project.ScriptPath = in.Read<TShortString<100>>();
    project.OutputPath = in.Read<TShortString<100>>();
    const auto current = in.Read<std::uint8_t>();
    const auto count = in.Read<std::uint8_t>();
    CheckRoomCount(count);
    // Every window takes the current room for a room in use; without rooms it is 1.
    const unsigned last = count > 0 ? count : 1;
    if (current < 1 || current > last)
        DoesNotFit("current room " + std::to_string(current) + ", outside 1.." + std::to_string(last));
    project.CurrentRoom = current;
    project.RoomCount = count;
    project.Rooms.reserve(count);
    for (int r = 0; r < count; ++r)
        ReadRoom(in, project.Rooms.emplace_back(), r + 1); // value-initialised: zero
    in.Skip(PadBytes);
}

// Replaces project with what was read; everything else is zero, as after New.
void Replace(TEditorProject& project, const TReadProject& read) {
    ClearProject(project);
    project.Description = read.Description;
    project.Comments = read.Comments;
    project.BaseLevelPath = read.BaseLevelPath;
    project.ItemsPath = read.ItemsPath;
    project.MeshesPath = read.MeshesPath;
    project.ScriptPath = read.ScriptPath;
    project.OutputPath = read.OutputPath;
    project.CurrentRoom = read.CurrentRoom;
    project.RoomCount = read.RoomCount;
    if (!read.Rooms.empty())
        std::memcpy(static_cast<void*>(project.Rooms), read.Rooms.data(),
                    read.Rooms.size() * sizeof(TEditorRoom));
}

} // namespace

void ClearProject(TEditorProject& project) {
    std::memset(static_cast<void*>(&project), 0, sizeof project);
    project.CurrentRoom = 1;
}

std::vector<std::uint8_t> ProjectFileBytes(const TEditorProject& project) {
    std::size_t size = MagicBytes + 1 + 6 * 101 + 251 + 2 + PadBytes;
    try {
        CheckRoomCount(project.RoomCount);
        for (int r = 0; r < project.RoomCount; ++r) {
            const TEditorRoom& room = project.Rooms[r];
            CheckSectors(r + 1, room.Grid.NumZSectors, room.Grid.NumXSectors);
            CheckPortalCount(r + 1, room.PortalCount);
            size += RoomFixedBytes + SectorFileBytes * SectorCount(room.Grid) +
                    sizeof(TPortalView) * static_cast<std::size_t>(room.PortalCount);
        }
    } catch (const TDoesNotFit& e) {
        throw std::invalid_argument("the project does not fit its records: " + e.What);
    }

    TByteWriter out;
    out.Reserve(size);
    out.Write(std::uint8_t{16});
    out.WriteBytes(ProjectMagic, 16);
    out.Write(ProjectFileVersion);
    out.Write(project.Description);
    out.Write(project.Comments);
    out.Write(project.BaseLevelPath);
    out.Write(project.ItemsPath);
    out.Write(project.MeshesPath);
    out.Write(project.ScriptPath);
    out.Write(project.OutputPath);
    out.Write(project.CurrentRoom);
    out.Write(project.RoomCount);
    for (int r = 0; r < project.RoomCount; ++r)
        WriteRoom(out, project.Rooms[r]);
    const std::uint8_t zeros[PadBytes] = {};
    out.WriteBytes(zeros, PadBytes);
    return std::move(out.Bytes());
}

void WriteProjectFile(const TEditorProject& project, const std::string& path) {
    WriteFileAtomically(path, ProjectFileBytes(project));
}

std::uint8_t ReadProjectBytes(TEditorProject& project, const std::uint8_t* data, std::size_t size,
                              const std::string& path, std::string* message) {
    if (message) message->clear();
    TByteReader in(data, size, path);
    std::uint8_t head[MagicBytes + 1];
    in.ReadBytes(head, sizeof head);
    const std::uint8_t version = head[MagicBytes];
    // The version goes first: any file with a low version byte is taken for the old format.
    if (version < OldestProjectFileVersion) return vlmOldFormat;
    if (head[0] != 16 || std::string_view(reinterpret_cast<const char*>(head + 1), 16) != ProjectMagic)
        return vlmNotAProject;

    // A read that fails half way must not cost the project in memory.
    TReadProject read;
    try {
        ReadBody(in, read, version);
    } catch (const TDoesNotFit& e) {
        if (message) *message = path + ": " + e.What;
        return vlmDoesNotFit;
    }
    Replace(project, read);
    return vlmRead;
}

std::uint8_t ReadProjectFile(TEditorProject& project, const std::string& path, std::string* message) {
    const std::vector<std::uint8_t> bytes = LoadFile(path);
    return ReadProjectBytes(project, bytes.data(), bytes.size(), path, message);
}
