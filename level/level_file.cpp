#include "level/level_file.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "level/binfile.h"
#include "level/level_file_fields.h"

namespace {

// TextileBytes (an int32) must hold NumTextiles x 65,536.
constexpr std::size_t MaxTexturePages = INT32_MAX / TexturePageBytes8;

// A file (or model) whose counts do not fit: the level is refused with this message.
class TLevelRefusal : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// What the reader and the writer share: the file's name and the room being handled, for messages.
class TFieldContext {
  public:
    explicit TFieldContext(const std::string& path) : path_(path) {}
    void SetRoom(int room) { room_ = room; }

    template <class C> void CheckCount(C n, std::size_t capacity, const char* what) const {
        if (std::cmp_less(n, 0) || std::cmp_greater(n, capacity)) {
            Refuse(std::to_string(n) + " " + what + ", at most " + std::to_string(capacity));
        }
    }
    [[noreturn]] void Refuse(const std::string& what) const {
        std::string text = path_ + ": ";
        if (room_ >= 0) text += "room " + std::to_string(room_) + ": ";
        throw TLevelRefusal(text + what);
    }

  protected:
    const std::string& path_;
    int room_ = -1;
};

class TLevelFileReader : public TFieldContext {
  public:
    static constexpr bool Reading = true;
    TLevelFileReader(TFileReader& in, const std::string& path) : TFieldContext(path), in_(in) {}

    template <class T> void Value(T& v) { v = in_.Read<T>(); }
    void Fixed(void* p, std::size_t n) { in_.ReadBytes(p, n); }
    template <class T> void Array(T* a, std::size_t n) { in_.ReadArray(a, n); }
    template <class C> void Count(C& count, std::size_t capacity, const char* what) {
        C n = in_.Read<C>();
        CheckCount(n, capacity, what);
        count = n;
    }
    template <class C, class T> void Counted(C& count, T* a, std::size_t capacity, const char* what) {
        C n = in_.Read<C>();
        CheckCount(n, capacity, what);
        in_.ReadArray(a, static_cast<std::size_t>(n));
        count = n;
    }
    void DataWords(TRoom& room, std::int32_t) { room.NumDataWords = in_.Read<std::uint32_t>(); }

    void TexturePages(TLevel& level, std::int32_t kind) {
        const bool longForms = kind >= gkTR2;
        auto n = in_.Read<std::int32_t>();
        CheckCount(n, MaxTexturePages, "texture pages");
        // Allocate only what the file really holds.
        const std::size_t pageBytes = TexturePageBytes8 + (longForms ? TexturePageBytes16 : 0);
        if (!in_.Has(static_cast<std::uint64_t>(n), pageBytes)) throw EInOutError(ioReadBeyondEnd, path_);
        AllocateTextiles(level, n, longForms);
        level.NumTextiles = n;
        level.TextileBytes = n * TexturePageBytes8;
        in_.ReadBytes(level.Textiles8, static_cast<std::size_t>(level.TextileBytes));
        if (longForms) {
            in_.ReadArray(level.Textiles16, static_cast<std::size_t>(n) * TexturePageSide * TexturePageSide);
        }
    }
    void SampleBytes(TLevel& level) {
        auto n = in_.Read<std::int32_t>();
        CheckCount(n, INT32_MAX, "sample bytes");
        if (!in_.Has(static_cast<std::uint64_t>(n), 1)) throw EInOutError(ioReadBeyondEnd, path_);
        AllocateSamples(level, n);
        level.NumSampleBytes = n;
        in_.ReadBytes(level.Samples, static_cast<std::size_t>(n));
    }

  private:
    TFileReader& in_;
};

class TLevelFileWriter : public TFieldContext {
  public:
    static constexpr bool Reading = false;
    TLevelFileWriter(TByteWriter& out, const std::string& path) : TFieldContext(path), out_(out) {}

    template <class T> void Value(const T& v) { out_.Write(v); }
    void Fixed(const void* p, std::size_t n) { out_.WriteBytes(p, n); }
    template <class T> void Array(const T* a, std::size_t n) { out_.WriteArray(a, n); }
    template <class C> void Count(const C& count, std::size_t capacity, const char* what) {
        CheckCount(count, capacity, what);
        out_.Write(count);
    }
    template <class C, class T>
    void Counted(const C& count, const T* a, std::size_t capacity, const char* what) {
        CheckCount(count, capacity, what);
        out_.Write(count);
        out_.WriteArray(a, static_cast<std::size_t>(count));
    }
    // The word count of the room's four counts and its vertex, rectangle, triangle and sprite records.
    void DataWords(TRoom& room, std::int32_t kind) {
        const std::uint32_t vertexBytes = kind >= gkTR2 ? 12 : 8;
        room.NumDataWords = (room.NumVertices * vertexBytes + room.NumRectangles * 10u +
                             room.NumTriangles * 8u + room.NumSprites * 4u + 8u) /
                            2;
        out_.Write(room.NumDataWords);
    }

    void TexturePages(const TLevel& level, std::int32_t kind) {
        const bool longForms = kind >= gkTR2;
        CheckCount(level.NumTextiles, MaxTexturePages, "texture pages");
        const std::int64_t bytes8 = std::int64_t{level.NumTextiles} * TexturePageBytes8;
        if (level.TextileBytes != bytes8) {
            Refuse(std::to_string(level.NumTextiles) + " texture pages but " +
                   std::to_string(level.TextileBytes) + " bytes of 8-bit pages");
        }
        if (bytes8 > 0 && !level.Textiles8) Refuse("no 8-bit texture pages held");
        if (bytes8 > 0 && longForms && !level.Textiles16) Refuse("no 16-bit texture pages held");
        out_.Write(level.NumTextiles);
        out_.WriteBytes(level.Textiles8, static_cast<std::size_t>(bytes8));
        if (longForms) out_.WriteBytes(level.Textiles16, static_cast<std::size_t>(bytes8) * 2);
    }
    void SampleBytes(const TLevel& level) {
        CheckCount(level.NumSampleBytes, INT32_MAX, "sample bytes");
        if (level.NumSampleBytes > 0 && !level.Samples) Refuse("no sample bytes held");
        out_.Write(level.NumSampleBytes);
        out_.WriteBytes(level.Samples, static_cast<std::size_t>(level.NumSampleBytes));
    }

  private:
    TByteWriter& out_;
};

std::string VersionText(std::uint32_t version) {
    char text[16];
    std::snprintf(text, sizeof text, "$%08X", version);
    return text;
}

void SetMessage(std::string* message, std::string text) {
    if (message) *message = std::move(text);
}

} // namespace

bool IsLevelVersion(std::uint32_t version) {
    return version == VersionTR1 || version == VersionTR2 || version == VersionTR3a || version == VersionTR3b;
}

std::int32_t GameKindOf(std::uint32_t version, const std::string& path) {
    switch (version) {
    case VersionTR1:
        return path.find(".TUB") != std::string::npos || path.find(".tub") != std::string::npos ? gkTR1UB
                                                                                                : gkTR1;
    case VersionTR2:
        return gkTR2;
    case VersionTR3a:
    case VersionTR3b:
        return gkTR3;
    default:
        return gkNone;
    }
}

std::uint8_t ReadLevelFile(TLevel& level, const std::string& path, std::string* message) {
    // The previous level is gone whatever happens next.
    ClearLevel(level);
    SetMessage(message, {});
    if (!FileExists(path)) {
        SetMessage(message, path + ": no such file");
        return lfNoFile;
    }
    try {
        // Straight from the file into the model: no copy of the whole file on the way.
        TFileReader in(path);
        const auto version = in.Read<std::uint32_t>();
        if (!IsLevelVersion(version)) {
            SetMessage(message, path + ": unrecognised version word " + VersionText(version));
            return lfBadVersion;
        }
        level.Version = version;
        level.Signature.Assign(LevelSignature);
        level.GameKind = GameKindOf(version, path);
        TLevelFileReader reader(in, path);
        levelfile::LevelFields(reader, level, level.GameKind);
        NoteLevelHandled(level); // builds work on it in place from here on
        return lfDone;
    } catch (const TLevelRefusal& e) {
        // Never leave a half-read level that a later step could take for a held one.
        ClearLevel(level);
        SetMessage(message, e.what());
        return lfRefused;
    } catch (...) {
        ClearLevel(level);
        throw;
    }
}

std::uint8_t WriteLevelFile(TLevel& level, const std::string& path, std::string* message) {
    NoteLevelHandled(level);
    SetMessage(message, {});
    // Checked before anything touches the file, so that a model with a bad version destroys nothing.
    if (!IsLevelVersion(level.Version)) {
        SetMessage(message, path + ": unrecognised version word " + VersionText(level.Version));
        level.Version = 0;
        return lfBadVersion;
    }
    const std::int32_t kind = GameKindOf(level.Version, path);
    try {
        // A first pass only checks the model, so that a refused one touches no file at all.
        TByteWriter discard = TByteWriter::Discarding();
        TLevelFileWriter checker(discard, path);
        levelfile::LevelFields(checker, level, kind);
        // Then the bytes go to the new file as they come, through a small buffer: gathering the whole
        // file in memory first cost a fresh page for every 4 KiB of it, in a short run as much as the
        // copying itself. The file replaces the target only once complete.
        TAtomicFile file(path);
        TByteWriter out(file);
        out.Write(level.Version);
        TLevelFileWriter writer(out, path);
        levelfile::LevelFields(writer, level, kind);
        out.Flush();
        file.Commit();
    } catch (const TLevelRefusal& e) {
        SetMessage(message, e.what());
        return lfRefused;
    }
    return lfDone;
}
