#include "level/binfile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

EInOutError::EInOutError(int code, std::string path)
    : std::runtime_error(InOutErrorText(code)), code_(code), path_(std::move(path)) {}

std::string EInOutError::Describe() const {
    if (path_.empty()) return what();
    return std::string(what()) + ": " + path_;
}

std::string InOutErrorText(int code) {
    switch (code) {
    case ioFileNotFound:
        return "File not found";
    case ioPathNotFound:
        return "Path not found";
    case ioTooManyOpenFiles:
        return "Too many open files";
    case ioAccessDenied:
        return "File access denied";
    case ioReadBeyondEnd:
        return "Read beyond end of file";
    case ioDiskFull:
        return "Disk full";
    case ioFileNotOpen:
        return "File not open";
    default:
        return "I/O error " + std::to_string(code);
    }
}

int InOutCodeFromErrno(int err) {
    switch (err) {
    case ENOENT:
        return ioFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return ioPathNotFound;
    case EMFILE:
    case ENFILE:
        return ioTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return ioAccessDenied;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        return ioDiskFull;
    default:
        return err;
    }
}

void RaiseInOutError(int err, const std::string& path) {
    throw EInOutError(InOutCodeFromErrno(err), path);
}

bool FileExists(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {

// Reads up to n bytes at p from fd, retrying an interrupted read; 0 at the end of the file.
std::size_t ReadUpTo(int fd, void* p, std::size_t n, const std::string& path) {
    for (;;) {
        const ssize_t got = ::read(fd, p, n);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) RaiseInOutError(errno, path);
    }
}

// Opens path for reading only; a folder is refused the way the run-time refuses it.
int OpenForReading(const std::string& path, struct stat& st) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) RaiseInOutError(errno, path);
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        RaiseInOutError(err, path);
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        RaiseInOutError(EISDIR, path);
    }
    return fd;
}

// Reads fd from where it stands to its end, appending to bytes, which holds got bytes already.
void ReadToEnd(int fd, std::vector<std::uint8_t>& bytes, std::size_t got, const std::string& path) {
    for (;;) {
        if (got == bytes.size()) {
            // Full: only a file that grew, or one of no known size, has more. Look before growing the
            // buffer, so that a file read whole at its size is never copied to a larger one.
            std::uint8_t probe[4096];
            const std::size_t n = ReadUpTo(fd, probe, sizeof probe, path);
            if (n == 0) break;
            bytes.resize(std::max<std::size_t>(got * 2, got + 65536));
            std::memcpy(bytes.data() + got, probe, n);
            got += n;
            continue;
        }
        const std::size_t n = ReadUpTo(fd, bytes.data() + got, bytes.size() - got, path);
        if (n == 0) break;
        got += n;
    }
    bytes.resize(got);
}

// Closes fd when the scope ends, also on an exception.
struct TFdCloser {
    int fd;
    ~TFdCloser() { ::close(fd); }
};

} // namespace

std::vector<std::uint8_t> LoadFile(const std::string& path) {
    struct stat st;
    const int fd = OpenForReading(path, st);
    TFdCloser closer{fd};
    std::vector<std::uint8_t> bytes(S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) : 0);
    ReadToEnd(fd, bytes, 0, path);
    return bytes;
}

TFileReader::TFileReader(std::string path) : path_(std::move(path)) {
    struct stat st;
    fd_ = OpenForReading(path_, st);
    regular_ = S_ISREG(st.st_mode);
    try {
        if (regular_) {
            size_ = static_cast<std::uint64_t>(st.st_size);
            buffer_.resize(BufferSize);
            return;
        }
        ReadToEnd(fd_, buffer_, 0, path_);
    } catch (...) {
        ::close(fd_);
        throw;
    }
    end_ = buffer_.size();
    got_ = size_ = end_;
}

TFileReader::~TFileReader() {
    ::close(fd_);
}

std::size_t TFileReader::ReadSome(void* p, std::size_t n) {
    if (!regular_) return 0; // read whole when opened
    const std::size_t got = ReadUpTo(fd_, p, n, path_);
    got_ += got;
    return got;
}

void TFileReader::ReadBytes(void* dst, std::size_t n) {
    auto* out = static_cast<std::uint8_t*>(dst);
    if (n <= end_ - begin_) {
        std::memcpy(out, buffer_.data() + begin_, n);
        begin_ += n;
        pos_ += n;
        return;
    }
    // A file too short for the record raises before anything is put into dst.
    if (!Has(n, 1)) throw EInOutError(ioReadBeyondEnd, path_);
    std::size_t done = 0;
    while (done < n) {
        if (begin_ < end_) {
            const std::size_t take = std::min(n - done, end_ - begin_);
            std::memcpy(out + done, buffer_.data() + begin_, take);
            begin_ += take;
            done += take;
            continue;
        }
        // The buffer is empty: a large record goes straight into its place, a small one through it.
        const bool direct = n - done >= BufferSize;
        const std::size_t got =
            direct ? ReadSome(out + done, n - done) : ReadSome(buffer_.data(), BufferSize);
        if (got == 0) {
            // The file has shrunk since it was looked at: the part read is zeroed again, so that no
            // stray bytes stay behind a count that was never set (the level reader reads into a cleared
            // model, which clears only below its counts).
            std::memset(out, 0, done);
            pos_ += done;
            throw EInOutError(ioReadBeyondEnd, path_);
        }
        if (direct) {
            done += got;
        } else {
            begin_ = 0;
            end_ = got;
        }
    }
    pos_ += n;
}

std::uint64_t TFileReader::Known() const {
    // Bytes already taken from a file that has shrunk since are still there to hand out.
    return std::max(size_, got_);
}

bool TFileReader::Has(std::uint64_t count, std::size_t elemSize) {
    if (elemSize == 0) return true;
    if (count <= (Known() - pos_) / elemSize) return true;
    struct stat st;
    if (!regular_ || ::fstat(fd_, &st) != 0) return false;
    size_ = static_cast<std::uint64_t>(st.st_size);
    return count <= (Known() - pos_) / elemSize;
}

namespace {

std::string FolderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

} // namespace

TAtomicFile::TAtomicFile(std::string target) : target_(std::move(target)) {
    std::string base =
        target_.substr(target_.find_last_of('/') == std::string::npos ? 0 : target_.find_last_of('/') + 1);
    temp_ = FolderOf(target_) + "/." + base + ".tmpXXXXXX";
    std::vector<char> name(temp_.begin(), temp_.end());
    name.push_back('\0');
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) {
        int err = errno;
        temp_.clear();
        RaiseInOutError(err, target_);
    }
    temp_ = name.data();
    // The new file takes the old one's permissions, or the ordinary ones for a new file.
    struct stat st;
    mode_t mode;
    if (::stat(target_.c_str(), &st) == 0)
        mode = st.st_mode & 07777;
    else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd_, mode);
}

TAtomicFile::~TAtomicFile() {
    Abort();
}

void TAtomicFile::Abort() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

void TAtomicFile::Write(const void* data, std::size_t n) {
    if (fd_ < 0) throw EInOutError(ioFileNotOpen, target_); // not open
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (n > 0) {
        ssize_t w = ::write(fd_, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            Abort();
            RaiseInOutError(err, target_);
        }
        if (w == 0) {
            Abort();
            throw EInOutError(ioDiskFull, target_);
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}

void TAtomicFile::Commit() {
    if (fd_ < 0) throw EInOutError(ioFileNotOpen, target_);
    if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) {
        int err = errno;
        Abort();
        RaiseInOutError(err, target_);
    }
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        int err = errno;
        Abort();
        RaiseInOutError(err, target_);
    }
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        int err = errno;
        Abort();
        RaiseInOutError(err, target_);
    }
    temp_.clear();
}

void TByteWriter::Flush() {
    if (!file_ || bytes_.empty()) return;
    file_->Write(bytes_.data(), bytes_.size());
    bytes_.clear();
}

void TByteWriter::Stream(const std::uint8_t* p, std::size_t n) {
    Flush();
    if (n >= StreamBuffer) {
        file_->Write(p, n); // a block as large as the buffer goes out without a copy
        return;
    }
    bytes_.insert(bytes_.end(), p, p + n);
}

void WriteFileAtomically(const std::string& path, const void* data, std::size_t n) {
    TAtomicFile file(path);
    file.Write(data, n);
    file.Commit();
}
