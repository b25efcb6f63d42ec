// The binary file layer under every reader and writer: whole-file loading, a bounded little-endian
// reader, a little-endian writer, the run-time I/O error, and an atomic file replacement.
#pragma once

#include <bit>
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

// Reads a whole file, opened for reading only.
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

class TAtomicFile;

// Little-endian writer: into memory, whose bytes go to disk through TAtomicFile; or straight into a
// TAtomicFile through a small buffer (Flush at the end); or, discarding, keeping no bytes at all, for a
// pass that only checks what it would write.
class TByteWriter {
  public:
    TByteWriter() = default;
    explicit TByteWriter(TAtomicFile& file) : file_(&file) {}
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
    static constexpr std::size_t StreamBuffer = 256 * 1024;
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
