#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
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
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() {
        int f = fd_;
        fd_ = -1;
        return f;
    }
    void reset(int fd) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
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

// The bytes from the file's start, whatever its offset.
bool WriteAllFromStart(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    off_t at = 0;
    while (left > 0) {
        ssize_t n = ::pwrite(fd, p, left, at);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        p += n;
        at += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

bool Fail(int* error, int code) {
    if (error != nullptr) {
        *error = code;
    }
    return false;
}

// Host names may hold any byte; in a file name keep letters, digits and '-'.
std::string HostTag() {
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) {
        return "host";
    }
    std::string tag;
    for (const char* c = host; *c != '\0' && tag.size() < 32; ++c) {
        const bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') ||
                           (*c >= '0' && *c <= '9') || *c == '-';
        tag.push_back(plain ? *c : '_');
    }
    return tag.empty() ? "host" : tag;
}

// The process that wrote a temporary file of ours, when the name is one: ".<file>.<pid>@<host>
// .XXXXXX" + kTempSuffix.
std::optional<std::pair<long, std::string>> TempFileOwner(std::string_view name) {
    if (name.size() < 1 + kTempSuffix.size() || name.front() != '.' ||
        name.substr(name.size() - kTempSuffix.size()) != kTempSuffix) {
        return std::nullopt;
    }
    name.remove_suffix(kTempSuffix.size());
    // ".XXXXXX" as mkstemps fills it
    if (name.size() < 7 || name[name.size() - 7] != '.') {
        return std::nullopt;
    }
    name.remove_suffix(7);
    const std::size_t at = name.rfind('@');
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string host(name.substr(at + 1));
    std::size_t digits = at;
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') {
        --digits;
    }
    if (digits == at || at - digits > 9 || digits == 0 || name[digits - 1] != '.') {
        return std::nullopt;
    }
    long pid = std::strtol(std::string(name.substr(digits, at - digits)).c_str(), nullptr, 10);
    return std::make_pair(pid, host);
}

bool ProcessIsGone(long pid) {
    if (pid == static_cast<long>(::getpid())) {
        return true;  // no write of ours is under way while we look
    }
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Temporary files written for a save of several files and not yet in place: ours, and in use.
std::mutex pendingLock;
std::set<std::string> pendingTemps;

bool Pending(const std::string& path) {
    const std::lock_guard<std::mutex> lock(pendingLock);
    return pendingTemps.count(path) > 0;
}

void SetPending(const std::string& path, bool pending) {
    const std::lock_guard<std::mutex> lock(pendingLock);
    if (pending) {
        pendingTemps.insert(path);
    } else {
        pendingTemps.erase(path);
    }
}

void RemoveLeftovers(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    const std::string host = HostTag();
    while (const dirent* entry = ::readdir(dir)) {
        const auto owner = TempFileOwner(entry->d_name);
        if (!owner || owner->second != host || !ProcessIsGone(owner->first) ||
            Pending(folder + (folder.ends_with('/') ? "" : "/") + entry->d_name)) {
            continue;
        }
        struct stat st {};
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) {
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

// Overwrites the file where it is, for a folder that takes no new file. The old bytes are
// kept first, so that a failed write can put them back.
bool WriteInPlace(const std::string& path, std::string_view bytes, int* error) {
    bool canRead = true;
    Fd fd(::open(path.c_str(), O_RDWR | O_CLOEXEC));
    if (fd.get() < 0 && errno == EACCES) {
        canRead = false;
        fd.reset(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
    }
    if (fd.get() < 0) {
        return Fail(error, errno);
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        return Fail(error, errno);
    }
    if (!S_ISREG(st.st_mode)) {
        return Fail(error, EISDIR);
    }
    std::string old;
    if (canRead && static_cast<std::size_t>(st.st_size) <= kMaxFileBytes) {
        old.resize(static_cast<std::size_t>(st.st_size));
        ssize_t got = ::pread(fd.get(), old.data(), old.size(), 0);
        canRead = got == st.st_size;
    } else {
        canRead = false;
    }
    // Ask for the room first: a full disk then refuses before a byte has changed.
    if (static_cast<off_t>(bytes.size()) > st.st_size &&
        ::fallocate(fd.get(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.size())) != 0 &&
        (errno == ENOSPC || errno == EDQUOT)) {
        return Fail(error, errno);
    }
    if (WriteAllFromStart(fd.get(), bytes) &&
        ::ftruncate(fd.get(), static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd.get()) == 0) {
        return true;
    }
    const int failed = errno;
    if (canRead && WriteAllFromStart(fd.get(), old)) {
        (void)!::ftruncate(fd.get(), st.st_size);
        ::fsync(fd.get());
    }
    return Fail(error, failed);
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

namespace {

// Opens a regular file for reading; on failure the result says why and the Fd holds none.
Fd OpenRegular(std::string_view gbkPath, FileContent& result, struct stat& st) {
    if (gbkPath.empty()) {
        return Fd(-1);
    }
    // O_NONBLOCK keeps a FIFO from blocking the open; it is refused below anyway.
    Fd fd(::open(NativePath(gbkPath).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        result.status = errno == ENOENT ? ReadStatus::Missing : ReadStatus::Unreadable;
        result.error = errno;
    } else if (::fstat(fd.get(), &st) != 0) {
        result.status = ReadStatus::Unreadable;
        result.error = errno;
        fd.reset(-1);
    } else if (!S_ISREG(st.st_mode)) {
        result.status = ReadStatus::NotRegular;
        fd.reset(-1);
    }
    return fd;
}

}  // namespace

FileContent ReadWholeFile(std::string_view gbkPath, std::size_t maxBytes) {
    FileContent result;
    struct stat st {};
    const Fd fd = OpenRegular(gbkPath, result, st);
    if (fd.get() < 0) {
        return result;
    }
    if (static_cast<std::size_t>(st.st_size) > maxBytes) {
        result.status = ReadStatus::TooLarge;
        return result;
    }
    // One byte over the size fstat gave: the read that meets the end then finds room, and a
    // file of the expected size is read into one buffer without growing it.
    std::string bytes;
    bytes.resize(std::min(maxBytes, static_cast<std::size_t>(st.st_size) + 1));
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
            result.error = errno;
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

FileContent ReadFileTail(std::string_view gbkPath, std::size_t maxBytes) {
    FileContent result;
    struct stat st {};
    const Fd fd = OpenRegular(gbkPath, result, st);
    if (fd.get() < 0) {
        return result;
    }
    // As long as it was when opened: bytes appended meanwhile belong to the next read.
    const auto size = static_cast<std::size_t>(st.st_size);
    const std::size_t from = size > maxBytes ? size - maxBytes : 0;
    result.bytes.resize(size - from);
    std::size_t got = 0;
    while (got < result.bytes.size()) {
        const ssize_t n = ::pread(fd.get(), result.bytes.data() + got, result.bytes.size() - got,
                                  static_cast<off_t>(from + got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            result.bytes.clear();
            result.status = ReadStatus::Unreadable;
            result.error = n < 0 ? errno : EIO;
            return result;
        }
        got += static_cast<std::size_t>(n);
    }
    result.status = ReadStatus::Ok;
    result.cut = from > 0;
    return result;
}

std::string TempFileTemplate(std::string_view fileName) {
    // Cut a long name, on a UTF-8 character boundary, so that the temporary name still fits
    // the file system's limit; the name is only there for people who see the file.
    std::size_t keep = std::min<std::size_t>(fileName.size(), 120);
    while (keep > 0 && keep < fileName.size() &&
           (static_cast<unsigned char>(fileName[keep]) & 0xC0) == 0x80) {
        --keep;
    }
    return "." + std::string(fileName.substr(0, keep)) + "." + std::to_string(::getpid()) + "@" +
           HostTag() + ".XXXXXX" + std::string(kTempSuffix);
}

void RemoveLeftoverTempFiles(std::string_view gbkFolder) {
    RemoveLeftovers(NativePath(gbkFolder));
}

namespace {

void SyncFolder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) {
        ::fsync(dir.get());
    }
}

// Writes a temporary file beside the target through `fill` (given its descriptor and name)
// and flushes it; the target is left alone. Where no temporary file can be made in the
// folder, `inPlace`, when given, writes the existing file where it is instead: the result
// then has no temporary file.
std::optional<PendingFile> WriteTemp(
    std::string_view gbkPath, const std::function<bool(int fd, const std::string& tempPath)>& fill,
    const std::function<bool(const std::string& path, int* error)>& inPlace, int* error) {
    if (gbkPath.empty()) {
        Fail(error, ENOENT);
        return std::nullopt;
    }
    std::string path = NativePath(gbkPath);
    // Write through a symbolic link to the file it names, so that the link stays.
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
        path = resolved;
        std::free(resolved);
    }
    mode_t mode = 0644;
    bool exists = false;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            Fail(error, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
            return std::nullopt;
        }
        // A file without write permission stays as it is, even for root.
        if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
            Fail(error, EACCES);
            return std::nullopt;
        }
        mode = st.st_mode & 07777;
        exists = true;
    }
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "./" : path.substr(0, slash + 1);
    const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    RemoveLeftovers(folder);

    const std::string temp = folder + TempFileTemplate(fileName);
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    Fd fd(::mkostemps(name.data(), static_cast<int>(kTempSuffix.size()), O_CLOEXEC));
    if (fd.get() < 0) {
        const int failed = errno;
        if (exists && inPlace && inPlace(path, error)) {
            return PendingFile{std::string(), path};
        }
        if (!(exists && inPlace)) {
            Fail(error, failed);
        }
        return std::nullopt;
    }
    errno = 0;
    bool ok = fill(fd.get(), std::string(name.data())) && ::fchmod(fd.get(), mode) == 0 &&
              ::fsync(fd.get()) == 0;
    int failed = ok ? 0 : errno != 0 ? errno : EIO;  // a library writer may set none
    if (::close(fd.release()) != 0 && ok) {
        ok = false;
        failed = errno;
    }
    if (!ok) {
        ::unlink(name.data());
        Fail(error, failed);
        return std::nullopt;
    }
    return PendingFile{std::string(name.data()), path};
}

// Writes the target through a temporary file renamed over it.
bool Replace(std::string_view gbkPath,
             const std::function<bool(int fd, const std::string& tempPath)>& fill,
             const std::function<bool(const std::string& path, int* error)>& inPlace, int* error) {
    const std::optional<PendingFile> pending = WriteTemp(gbkPath, fill, inPlace, error);
    if (!pending || pending->temp.empty()) {
        return pending.has_value();
    }
    if (::rename(pending->temp.c_str(), pending->target.c_str()) != 0) {
        const int failed = errno;
        ::unlink(pending->temp.c_str());
        return Fail(error, failed);
    }
    // The rename itself reaches the disk with the folder.
    SyncFolder(pending->target);
    return true;
}

// The plan's entries: a rename ("R", temporary file, target) or a removal ("D", path), each
// field ended by a NUL, which no path holds.
void CarryOut(std::string_view plan) {
    std::vector<std::string> fields;
    for (std::size_t at = 0, end; (end = plan.find('\0', at)) != std::string_view::npos;
         at = end + 1) {
        fields.emplace_back(plan.substr(at, end - at));
    }
    for (std::size_t i = 0; i < fields.size();) {
        if (fields[i] == "R" && i + 2 < fields.size()) {
            // Done before the crash when the temporary file is gone.
            if (::access(fields[i + 1].c_str(), F_OK) == 0) {
                ::rename(fields[i + 1].c_str(), fields[i + 2].c_str());
            }
            SetPending(fields[i + 1], false);
            SyncFolder(fields[i + 2]);
            i += 3;
        } else if (fields[i] == "D" && i + 1 < fields.size()) {
            ::unlink(fields[i + 1].c_str());
            SyncFolder(fields[i + 1]);
            i += 2;
        } else {
            break;  // not ours
        }
    }
}

// Carries out the plan in the file `gbkPlan`, then removes the file.
void CarryOutAndForget(std::string_view plan, std::string_view gbkPlan) {
    CarryOut(plan);
    const std::string path = NativePath(gbkPlan);
    ::unlink(path.c_str());
    SyncFolder(path);
}

}  // namespace

bool WriteWholeFile(std::string_view gbkPath, std::string_view bytes, int* error) {
    return Replace(
        gbkPath, [bytes](int fd, const std::string&) { return WriteAll(fd, bytes); },
        [bytes](const std::string& path, int* e) { return WriteInPlace(path, bytes, e); }, error);
}

bool ReplaceFile(std::string_view gbkPath,
                 const std::function<bool(const std::string& nativeTempPath)>& write, int* error) {
    // The writer truncates and fills the same file, so syncing our descriptor syncs its bytes.
    // It needs a name of its own, so there is no writing in place.
    return Replace(
        gbkPath, [&write](int, const std::string& tempPath) { return write(tempPath); }, nullptr,
        error);
}

namespace {

std::optional<PendingFile> Register(std::optional<PendingFile> file) {
    if (file) {
        SetPending(file->temp, true);
    }
    return file;
}

}  // namespace

std::optional<PendingFile> WritePending(std::string_view gbkPath, std::string_view bytes,
                                        int* error) {
    return Register(WriteTemp(
        gbkPath, [bytes](int fd, const std::string&) { return WriteAll(fd, bytes); }, nullptr,
        error));
}

std::optional<PendingFile> WritePending(
    std::string_view gbkPath, const std::function<bool(const std::string& nativeTempPath)>& write,
    int* error) {
    return Register(WriteTemp(
        gbkPath, [&write](int, const std::string& tempPath) { return write(tempPath); }, nullptr,
        error));
}

void DropPending(const std::vector<PendingFile>& files) {
    for (const PendingFile& f : files) {
        ::unlink(f.temp.c_str());
        SetPending(f.temp, false);
    }
}

bool CommitTogether(const std::vector<PendingFile>& files, const std::vector<std::string>& stale,
                    std::string_view gbkPlan, int* error) {
    std::string plan;
    for (const PendingFile& f : files) {
        plan += std::string("R") + '\0' + f.temp + '\0' + f.target + '\0';
    }
    for (const std::string& path : stale) {
        plan += std::string("D") + '\0' + NativePath(path) + '\0';
    }
    if (!WriteWholeFile(gbkPlan, plan, error)) {
        DropPending(files);
        return false;
    }
    CarryOutAndForget(plan, gbkPlan);
    return true;
}

void FinishTogether(std::string_view gbkPlan) {
    const FileContent plan = ReadWholeFile(gbkPlan, 1u << 20);
    if (plan.status == ReadStatus::Missing) {
        return;
    }
    CarryOutAndForget(plan.bytes, gbkPlan);
}

bool AppendToFile(std::string_view gbkPath, std::string_view bytes, int* error) {
    if (gbkPath.empty()) {
        return Fail(error, ENOENT);
    }
    const std::string path = NativePath(gbkPath);
    Fd fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644));
    if (fd.get() < 0) {
        return Fail(error, errno);
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        return Fail(error, errno);
    }
    if (!S_ISREG(st.st_mode)) {
        return Fail(error, EISDIR);
    }
    // Ask for the room first: a full disk then refuses before a byte is written.
    if (!bytes.empty() &&
        ::fallocate(fd.get(), FALLOC_FL_KEEP_SIZE, st.st_size, static_cast<off_t>(bytes.size())) !=
            0 &&
        (errno == ENOSPC || errno == EDQUOT)) {
        return Fail(error, errno);
    }
    if (WriteAll(fd.get(), bytes) && ::fsync(fd.get()) == 0) {
        return true;
    }
    const int failed = errno;
    (void)!::ftruncate(fd.get(), st.st_size);
    ::fsync(fd.get());
    return Fail(error, failed);
}

bool PathExists(std::string_view gbkPath) {
    struct stat st {};
    return !gbkPath.empty() && ::lstat(NativePath(gbkPath).c_str(), &st) == 0;
}

bool FileExists(std::string_view gbkPath) {
    struct stat st {};
    return !gbkPath.empty() && ::stat(NativePath(gbkPath).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool RenameFile(std::string_view gbkFrom, std::string_view gbkTo) {
    return ::rename(NativePath(gbkFrom).c_str(), NativePath(gbkTo).c_str()) == 0;
}

std::string WriteFailureReason(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
            return "磁盘已满"_gbk;
        case EACCES:
        case EPERM:
        case EROFS:
            return "没有写入权限"_gbk;
        case ENOENT:
        case ENOTDIR:
            return "文件夹不存在"_gbk;
        case EISDIR:
            return "这个位置是一个文件夹"_gbk;
        case EIO:
            return "磁盘读写出错"_gbk;
        case ELIBACC:
            return "写这种文件要用的程序库无法加载，请重新安装本程序并重新启动"_gbk;
        default:
            return "错误代码 "_gbk + std::to_string(error);
    }
}

}  // namespace lottery
