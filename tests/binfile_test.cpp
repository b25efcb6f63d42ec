#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "level/binfile.h"
#include "test_support.h"

TEST(ByteReader, ReadsLittleEndianFieldsAndStopsAtTheEnd) {
    std::vector<std::uint8_t> bytes = {0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xAA, 0xBB, 0xCC};
    TByteReader r(bytes, "room.phd");
    EXPECT_EQ(r.Read<std::uint16_t>(), 0x1234);
    EXPECT_EQ(r.Read<std::uint32_t>(), 0x12345678u);
    EXPECT_TRUE(r.Has(1, 3));
    EXPECT_FALSE(r.Has(2, 2));
    std::uint16_t pair[2];
    try {
        r.ReadArray(pair, 2); // four bytes asked, three left
        FAIL() << "no error at the end of the data";
    } catch (const EInOutError& e) {
        EXPECT_STREQ(e.what(), "Read beyond end of file");
        EXPECT_EQ(e.Code(), ioReadBeyondEnd);
        EXPECT_EQ(e.Path(), "room.phd");
        EXPECT_EQ(e.Describe(), "Read beyond end of file: room.phd");
    }
    EXPECT_EQ(r.Position(), 6u); // a refused read consumes nothing
    EXPECT_EQ(r.Read<std::uint8_t>(), 0xAA);
    EXPECT_THROW(r.Skip(3), EInOutError);
    EXPECT_TRUE(r.Has(0x7FFFFFFFFFFFull, 0)); // zero-size records always fit
    EXPECT_FALSE(r.Has(0xFFFFFFFFull, 65536)); // a huge count does not overflow the check
}

TEST(ByteWriter, WritesLittleEndian) {
    TByteWriter w;
    w.Write<std::uint32_t>(0xFF080038);
    w.Write<std::int16_t>(-2);
    const std::uint16_t words[] = {1, 0x0203};
    w.WriteArray(words, 2);
    EXPECT_EQ(w.Bytes(), (std::vector<std::uint8_t>{0x38, 0x00, 0x08, 0xFF, 0xFE, 0xFF, 1, 0, 3, 2}));
}

TEST(IoErrors, RunTimeTextsFromTheOsError) {
    struct Case {
        int err;
        const char* text;
    } cases[] = {
        {ENOENT, "File not found"}, {EACCES, "File access denied"}, {EROFS, "File access denied"},
        {ENOSPC, "Disk full"},      {EFBIG, "Disk full"},          {EMFILE, "Too many open files"},
        {ENOTDIR, "Path not found"},
    };
    for (const auto& c : cases) EXPECT_EQ(InOutErrorText(InOutCodeFromErrno(c.err)), c.text) << c.err;
}

TEST(Files, FileExistsAndLoadFile) {
    TTempDir dir;
    EXPECT_FALSE(FileExists(dir.File("none.phd")));
    EXPECT_FALSE(FileExists(dir.Path())); // a folder is no file
    EXPECT_FALSE(FileExists(""));
    WriteBytes(dir.File("a.phd"), {1, 2, 3});
    EXPECT_TRUE(FileExists(dir.File("a.phd")));
    EXPECT_EQ(LoadFile(dir.File("a.phd")), (std::vector<std::uint8_t>{1, 2, 3}));
    try {
        LoadFile(dir.File("none.phd"));
        FAIL();
    } catch (const EInOutError& e) {
        EXPECT_STREQ(e.what(), "File not found");
        EXPECT_EQ(e.Path(), dir.File("none.phd"));
    }
    EXPECT_THROW(LoadFile(dir.Path()), EInOutError);
}

namespace {

std::vector<std::uint8_t> Pattern(std::size_t n) {
    std::vector<std::uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    return bytes;
}

std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const EInOutError& e) {
        return e.Describe();
    }
    return "no error";
}

} // namespace

// Small fields through the buffer, records larger than it straight into place, and records that begin in
// the buffer and end past it: every byte where it belongs, and the end of the file where it is.
TEST(FileReader, ReadsEveryByteInOrderWhateverTheRecordSizes) {
    TTempDir dir;
    const std::string path = dir.File("level.tr2");
    const std::vector<std::uint8_t> bytes = Pattern(300000);
    WriteBytes(path, bytes);
    TFileReader in(path);
    std::vector<std::uint8_t> got;
    auto take = [&](std::size_t n) {
        std::vector<std::uint8_t> part(n);
        in.ReadArray(part.data(), n);
        got.insert(got.end(), part.begin(), part.end());
    };
    const auto first = in.Read<std::uint32_t>();
    got.insert(got.end(), reinterpret_cast<const std::uint8_t*>(&first),
               reinterpret_cast<const std::uint8_t*>(&first) + 4);
    for (std::size_t n : {3, 40000, 1, 32767, 32768, 65536, 7, 20000, 100000})
        take(n);
    ASSERT_EQ(in.Position(), got.size());
    const std::size_t left = bytes.size() - got.size();
    EXPECT_TRUE(in.Has(left, 1));
    EXPECT_FALSE(in.Has(left + 1, 1));
    EXPECT_FALSE(in.Has(0xFFFFFFFFull, 65536)); // a huge count does not overflow the check
    EXPECT_EQ(ErrorOf([&] { take(left + 1); }), "Read beyond end of file: " + path);
    EXPECT_EQ(in.Position(), got.size()); // a read the file is too short for takes nothing
    take(left);
    EXPECT_TRUE(got == bytes);
    EXPECT_EQ(ErrorOf([&] { in.Read<std::uint8_t>(); }), "Read beyond end of file: " + path);
}

// A file that grows after it was opened is read on; one that shrinks raises at its new end and leaves
// nothing of the cut record behind (the level reader reads into a cleared model).
TEST(FileReader, AFileThatChangesSizeWhileRead) {
    TTempDir dir;
    const std::string path = dir.File("level.phd");
    WriteBytes(path, {1, 2, 3, 4});
    {
        TFileReader in(path);
        EXPECT_EQ(in.Read<std::uint16_t>(), 0x0201);
        WriteBytes(path, Pattern(100000)); // rewritten in place, larger
        EXPECT_TRUE(in.Has(99998, 1));
        std::vector<std::uint8_t> rest(99998);
        in.ReadArray(rest.data(), rest.size());
        EXPECT_EQ(rest.back(), Pattern(100000).back());
    }
    WriteBytes(path, Pattern(200000));
    TFileReader in(path);
    EXPECT_EQ(in.Read<std::uint8_t>(), Pattern(1)[0]);
    ASSERT_EQ(::truncate(path.c_str(), 50000), 0);
    std::vector<std::uint8_t> record(150000, 0);
    EXPECT_EQ(ErrorOf([&] { in.ReadArray(record.data(), record.size()); }),
              "Read beyond end of file: " + path);
    EXPECT_TRUE(std::all_of(record.begin(), record.end(), [](std::uint8_t b) { return b == 0; }));
}

// What is not a plain file of known size: empty, a folder, a pipe, a file that says it is empty but is not.
TEST(Files, EmptyFilesFoldersPipesAndFilesLargerThanTheySay) {
    TTempDir dir;
    const std::string empty = dir.File("empty.phd");
    WriteBytes(empty, {});
    EXPECT_TRUE(LoadFile(empty).empty());
    EXPECT_EQ(ErrorOf([&] { TFileReader(empty).Read<std::uint32_t>(); }),
              "Read beyond end of file: " + empty);
    EXPECT_FALSE(TFileReader(empty).Has(1, 1));

    EXPECT_EQ(ErrorOf([&] { LoadFile(dir.Path()); }), "File access denied: " + dir.Path());
    EXPECT_EQ(ErrorOf([&] { TFileReader in(dir.Path()); }), "File access denied: " + dir.Path());

    // A pipe tells no size: read whole all the same, past the size of any first look.
    const std::vector<std::uint8_t> bytes = Pattern(50000);
    for (bool whole : {true, false}) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        ASSERT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(fds[1]);
        const std::string pipe = "/proc/self/fd/" + std::to_string(fds[0]);
        if (whole) {
            EXPECT_TRUE(LoadFile(pipe) == bytes);
        } else {
            TFileReader in(pipe);
            EXPECT_TRUE(in.Has(bytes.size(), 1));
            EXPECT_FALSE(in.Has(bytes.size() + 1, 1));
            std::vector<std::uint8_t> got(bytes.size());
            in.ReadArray(got.data(), got.size());
            EXPECT_TRUE(got == bytes);
            EXPECT_EQ(ErrorOf([&] { in.Read<std::uint8_t>(); }), "Read beyond end of file: " + pipe);
        }
        ::close(fds[0]);
    }

    // The system's own files say 0 bytes and hold more.
    const std::vector<std::uint8_t> status = LoadFile("/proc/self/status");
    EXPECT_NE(std::string(status.begin(), status.end()).find("Name:"), std::string::npos);
}

TEST(AtomicFile, ReplacesOnlyWhenComplete) {
    TTempDir dir;
    std::string target = dir.File("level.tr2");
    WriteBytes(target, {9, 9, 9});
    ::chmod(target.c_str(), 0640);
    {
        TAtomicFile f(target);
        f.Write("\x01\x02", 2);
        EXPECT_EQ(ReadBytes(target), (std::vector<std::uint8_t>{9, 9, 9})); // old file while writing
        f.Commit();
    }
    EXPECT_EQ(ReadBytes(target), (std::vector<std::uint8_t>{1, 2}));
    struct stat st;
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u); // the replacement keeps the old permissions
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"level.tr2"});

    {
        TAtomicFile f(target);
        f.Write("\x05", 1); // abandoned without a commit
    }
    EXPECT_EQ(ReadBytes(target), (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"level.tr2"});

    WriteFileAtomically(dir.File("new.itm"), std::vector<std::uint8_t>{4});
    EXPECT_EQ(ReadBytes(dir.File("new.itm")), std::vector<std::uint8_t>{4});
}

TEST(AtomicFile, MissingFolderIsAnIoError) {
    TTempDir dir;
    try {
        WriteFileAtomically(dir.File("no/such/folder/out.phd"), std::vector<std::uint8_t>{1});
        FAIL();
    } catch (const EInOutError& e) {
        EXPECT_STREQ(e.what(), "File not found");
        EXPECT_EQ(e.Path(), dir.File("no/such/folder/out.phd"));
    }
}

// A write that runs out of room (here a file-size limit, as on a full disk) raises "Disk full" and leaves
// the earlier file exactly as it was, with no temporary file behind.
TEST(AtomicFile, FailedWriteLeavesTheOldFileIntact) {
    TTempDir dir;
    std::string target = dir.File("game.phd");
    std::vector<std::uint8_t> old(1000, 0x5A);
    WriteBytes(target, old);

    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);

    std::vector<std::uint8_t> big(1 << 20, 0x11);
    std::string message;
    try {
        WriteFileAtomically(target, big);
    } catch (const EInOutError& e) {
        message = e.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(message, "Disk full");
    EXPECT_EQ(ReadBytes(target), old);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"game.phd"});
}
