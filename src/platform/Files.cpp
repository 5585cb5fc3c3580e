#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/Gbk.h"

namespace lottery {

namespace {

class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() {
        int f = fd_;
        fd_ = -1;
        return f;
    }

  private:
    int fd_;
};

bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string NativePath(std::string_view gbkPath) {
    return GbkToUtf8(gbkPath);
}

std::string JoinPath(std::string_view dir, std::string_view name) {
    std::string out(dir);
    out.push_back(kPathSeparator);
    out.append(name);
    return out;
}

FileContent ReadWholeFile(std::string_view gbkPath, std::size_t maxBytes) {
    FileContent result;
    if (gbkPath.empty()) {
        return result;
    }
    const std::string path = NativePath(gbkPath);
    // O_NONBLOCK keeps a FIFO from blocking the open; it is refused below anyway.
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        result.status = errno == ENOENT ? ReadStatus::Missing : ReadStatus::Unreadable;
        return result;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        result.status = ReadStatus::Unreadable;
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.status = ReadStatus::NotRegular;
        return result;
    }
    if (static_cast<std::size_t>(st.st_size) > maxBytes) {
        result.status = ReadStatus::TooLarge;
        return result;
    }
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            // The file may have grown since fstat; read on up to the limit.
            if (bytes.size() >= maxBytes) {
                char probe;
                ssize_t n = ::read(fd.get(), &probe, 1);
                if (n > 0) {
                    result.status = ReadStatus::TooLarge;
                    return result;
                }
                break;
            }
            bytes.resize(std::min(maxBytes, bytes.size() * 2 + 4096));
        }
        ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            result.status = ReadStatus::Unreadable;
            return result;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    result.status = ReadStatus::Ok;
    result.bytes = std::move(bytes);
    return result;
}

namespace {

// Writes a temporary file beside the target through `fill` (given its descriptor and name),
// flushes it and renames it over the target.
bool Replace(std::string_view gbkPath,
             const std::function<bool(int fd, const std::string& tempPath)>& fill) {
    if (gbkPath.empty()) {
        return false;
    }
    std::string path = NativePath(gbkPath);
    // Write through a symbolic link to the file it names, so that the link stays.
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
        path = resolved;
        std::free(resolved);
    }
    mode_t mode = 0644;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            return false;
        }
        // A file without write permission stays as it is, even for root.
        if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
            return false;
        }
        mode = st.st_mode & 07777;
    }
    std::string temp = path + ".XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    Fd fd(::mkstemp(name.data()));
    if (fd.get() < 0) {
        return false;
    }
    bool ok = fill(fd.get(), std::string(name.data())) && ::fchmod(fd.get(), mode) == 0 &&
              ::fsync(fd.get()) == 0;
    ok = ::close(fd.release()) == 0 && ok;
    if (!ok || ::rename(name.data(), path.c_str()) != 0) {
        ::unlink(name.data());
        return false;
    }
    return true;
}

}  // namespace

bool WriteWholeFile(std::string_view gbkPath, std::string_view bytes) {
    return Replace(gbkPath, [bytes](int fd, const std::string&) { return WriteAll(fd, bytes); });
}

bool ReplaceFile(std::string_view gbkPath,
                 const std::function<bool(const std::string& nativeTempPath)>& write) {
    // The writer truncates and fills the same file, so syncing our descriptor syncs its bytes.
    return Replace(gbkPath, [&write](int, const std::string& tempPath) { return write(tempPath); });
}

bool AppendToFile(std::string_view gbkPath, std::string_view bytes) {
    if (gbkPath.empty()) {
        return false;
    }
    const std::string path = NativePath(gbkPath);
    Fd fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644));
    if (fd.get() < 0) {
        return false;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    return WriteAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
}

}  // namespace lottery
