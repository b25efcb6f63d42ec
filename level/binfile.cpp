#include "level/binfile.h"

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

std::vector<std::uint8_t> LoadFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) RaiseInOutError(errno, path);
    std::vector<std::uint8_t> bytes;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        bytes.reserve(static_cast<std::size_t>(st.st_size));
    else if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        RaiseInOutError(EISDIR, path);
    }
    std::uint8_t chunk[65536];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            RaiseInOutError(err, path);
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    ::close(fd);
    return bytes;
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
    if (bytes_.capacity() < StreamBuffer) bytes_.reserve(StreamBuffer);
    bytes_.insert(bytes_.end(), p, p + n);
}

void WriteFileAtomically(const std::string& path, const void* data, std::size_t n) {
    TAtomicFile file(path);
    file.Write(data, n);
    file.Commit();
}
