// The binary file layer under every reader and writer: whole-file loading, a bounded little-endian
// reader, a little-endian writer, the run-time I/O error, and an atomic file replacement.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

static_assert(std::endian::native == std::endian::little, "the file layer copies little-endian fields as is");

// Run-time I/O error codes and their texts.
enum : int {
    ioFileNotFound = 2,
    ioPathNotFound = 3,
    ioTooManyOpenFiles = 4,
    ioAccessDenied = 5,
    ioReadBeyondEnd = 100,
    ioDiskFull = 101,
    ioFileNotOpen = 103,
};

// The one I/O exception: its message is the run-time's text for the code; the file is kept beside it.
class EInOutError : public std::runtime_error {
  public:
    EInOutError(int code, std::string path);
    int Code() const { return code_; }
    const std::string& Path() const { return path_; }
    // The text followed by the file it concerns, for messages that must name the file.
    std::string Describe() const;

  private:
    int code_;
    std::string path_;
};

std::string InOutErrorText(int code);
// Maps an errno value to the run-time's code.
int InOutCodeFromErrno(int err);
[[noreturn]] void RaiseInOutError(int err, const std::string& path);

// True when a regular file (or a link to one) exists at path.
bool FileExists(const std::string& path);

// Reads a whole file, opened for reading only, into a buffer of its size (of what it holds by the end,
// should it change size while read).
std::vector<std::uint8_t> LoadFile(const std::string& path);

// Bounded little-endian reader over bytes in memory; reading past the end raises
// "Read beyond end of file" for the named file.
class TByteReader {
  public:
    TByteReader(const std::uint8_t* data, std::size_t size, std::string path)
        : data_(data), size_(size), path_(std::move(path)) {}
    explicit TByteReader(const std::vector<std::uint8_t>& bytes, std::string path)
        : TByteReader(bytes.data(), bytes.size(), std::move(path)) {}

    template <typename T> T Read() {
        static_assert(std::is_trivially_copyable_v<T>);
        T v;
        ReadBytes(&v, sizeof(T));
        return v;
    }
    // Reads count records straight into dst.
    template <typename T> void ReadArray(T* dst, std::size_t count) {
        static_assert(std::is_trivially_copyable_v<T>);
        Need(count, sizeof(T));
        if (count) std::memcpy(static_cast<void*>(dst), data_ + pos_, count * sizeof(T));
        pos_ += count * sizeof(T);
    }
    void ReadBytes(void* dst, std::size_t n) {
        Need(n, 1);
        if (n) std::memcpy(dst, data_ + pos_, n);
        pos_ += n;
    }
    void Skip(std::size_t n) {
        Need(n, 1);
        pos_ += n;
    }
    // True when count records of elemSize bytes are still there to read.
    bool Has(std::uint64_t count, std::size_t elemSize) const {
        return elemSize == 0 || count <= (size_ - pos_) / elemSize;
    }
    std::size_t Position() const { return pos_; }
    std::size_t Remaining() const { return size_ - pos_; }
    std::size_t Size() const { return size_; }
    const std::string& Path() const { return path_; }

  private:
    void Need(std::uint64_t count, std::size_t elemSize) const {
        if (!Has(count, elemSize)) throw EInOutError(ioReadBeyondEnd, path_);
    }
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    std::string path_;
};

// Bounded little-endian reader straight from a file, opened for reading only. Large records go from the
// file into their place in one read, the small fields through a small buffer: a buffer of the whole
// file would cost a fresh page for every 4 KiB of it, most of what a short run of a tool pays. Reading
// past the end raises "Read beyond end of file" for the named file; so does a file that shrinks while
// it is read, and one that grows is read on. A file that is not a regular one (a pipe) is read whole
// when opened, since only a regular file tells its size; a folder raises the I/O error.
class TFileReader {
  public:
    explicit TFileReader(std::string path);
    ~TFileReader();
    TFileReader(const TFileReader&) = delete;
    TFileReader& operator=(const TFileReader&) = delete;

    template <typename T> T Read() {
        static_assert(std::is_trivially_copyable_v<T>);
        T v;
        if (end_ - begin_ >= sizeof(T)) { // the common case: a field already in the buffer
            std::memcpy(&v, buffer_.data() + begin_, sizeof(T));
            begin_ += sizeof(T);
            pos_ += sizeof(T);
        } else {
            ReadBytes(&v, sizeof(T));
        }
        return v;
    }
    // Reads count records straight into dst.
    template <typename T> void ReadArray(T* dst, std::size_t count) {
        static_assert(std::is_trivially_copyable_v<T>);
        if (count > SIZE_MAX / sizeof(T)) throw EInOutError(ioReadBeyondEnd, path_);
        ReadBytes(static_cast<void*>(dst), count * sizeof(T));
    }
    void ReadBytes(void* dst, std::size_t n);
    // True when count records of elemSize bytes are still there to read, as far as the file's size
    // tells (looked at again before answering no, in case the file has grown).
    bool Has(std::uint64_t count, std::size_t elemSize);
    std::uint64_t Position() const { return pos_; }
    const std::string& Path() const { return path_; }

  private:
    static constexpr std::size_t BufferSize = 32 * 1024;
    // Reads what the file gives into p, at most n bytes: 0 at its end.
    std::size_t ReadSome(void* p, std::size_t n);
    std::uint64_t Known() const;

    std::string path_;
    int fd_ = -1;
    bool regular_ = false;
    std::uint64_t size_ = 0; // the file's size when last looked at
    std::uint64_t pos_ = 0;  // bytes handed out
    std::uint64_t got_ = 0;  // bytes taken from the file
    std::vector<std::uint8_t> buffer_;
    std::size_t begin_ = 0, end_ = 0; // the buffered bytes not yet handed out
};

class TAtomicFile;

// Little-endian writer: into memory, whose bytes go to disk through TAtomicFile; or straight into a
// TAtomicFile through a small buffer (Flush at the end); or, discarding, keeping no bytes at all, for a
// pass that only checks what it would write.
class TByteWriter {
  public:
    TByteWriter() = default;
    // The buffer is taken whole at once: grown by doubling, it would touch twice its size in fresh pages.
    explicit TByteWriter(TAtomicFile& file) : file_(&file) { bytes_.reserve(StreamBuffer); }
    static TByteWriter Discarding() {
        TByteWriter w;
        w.discarding_ = true;
        return w;
    }
    template <typename T> void Write(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        WriteBytes(&v, sizeof(T));
    }
    template <typename T> void WriteArray(const T* src, std::size_t count) {
        static_assert(std::is_trivially_copyable_v<T>);
        WriteBytes(src, count * sizeof(T));
    }
    void WriteBytes(const void* src, std::size_t n) {
        if (!n || discarding_) return;
        const auto* p = static_cast<const std::uint8_t*>(src);
        if (file_ && bytes_.size() + n > StreamBuffer) {
            Stream(p, n);
            return;
        }
        bytes_.insert(bytes_.end(), p, p + n);
    }
    // Writes out what a file writer still holds.
    void Flush();
    void Reserve(std::size_t n) { bytes_.reserve(n); }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    std::vector<std::uint8_t>& Bytes() { return bytes_; }

  private:
    // Small, since every 4 KiB of it is a fresh page to the system; a record this large or larger goes
    // to the file without a copy.
    static constexpr std::size_t StreamBuffer = 64 * 1024;
    void Stream(const std::uint8_t* p, std::size_t n);

    std::vector<std::uint8_t> bytes_;
    TAtomicFile* file_ = nullptr;
    bool discarding_ = false;
};

// Writes a new file beside the target and renames it over the target only once it is complete, so a
// failed write never destroys the earlier file. Destroying an uncommitted writer removes the temporary file.
class TAtomicFile {
  public:
    explicit TAtomicFile(std::string target);
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    void Write(const void* data, std::size_t n);
    // Flushes, closes and renames over the target. Raises the I/O error on failure (temporary removed).
    void Commit();
    // Removes the temporary file; the target stays as it was.
    void Abort() noexcept;

  private:
    std::string target_;
    std::string temp_;
    int fd_ = -1;
};

// Replaces the file at path with bytes, atomically.
void WriteFileAtomically(const std::string& path, const void* data, std::size_t n);
inline void WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    WriteFileAtomically(path, bytes.data(), bytes.size());
}
