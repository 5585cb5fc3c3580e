#include "qt/RunLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMessageBox>
#include <QPushButton>
#include <QSysInfo>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

namespace lottery::qt {

namespace {

enum class Kernel { Taken, Busy, Unavailable };

// An exclusive kernel lock on `fd`, kept in `held`; the descriptor is closed unless taken.
Kernel LockDescriptor(int fd, int& held) {
    if (fd < 0) {
        return Kernel::Unavailable;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        held = fd;
        return Kernel::Taken;
    }
    const int error = errno;
    close(fd);
    // Other errors: the drive cannot lock (some network drives).
    return error == EWOULDBLOCK ? Kernel::Busy : Kernel::Unavailable;
}

void CloseLock(int& fd) {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

// A folder for our locks that only we can write: another user who could make it could also
// hold our lock and keep us out. $XDG_RUNTIME_DIR/luckydraw, else /tmp/luckydraw-locks-<uid>.
int OpenRuntimeFolder() {
    std::string candidates[2];
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') {
        candidates[0] = std::string(runtime) + "/luckydraw";
    }
    candidates[1] = "/tmp/luckydraw-locks-" + std::to_string(geteuid());
    for (const std::string& folder : candidates) {
        if (folder.empty()) {
            continue;
        }
        mkdir(folder.c_str(), 0700);
        const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat st {};
        if (fd >= 0 && fstat(fd, &st) == 0 && st.st_uid == geteuid() &&
            (st.st_mode & (S_IWGRP | S_IWOTH)) == 0) {
            return fd;
        }
        if (fd >= 0) {
            close(fd);
        }
    }
    return -1;
}

// The runtime lock of a run folder, named by a hash of its canonical path. Never removed:
// a start that opened it just before would lock a file nobody else sees.
int OpenRuntimeLock(const QString& runDirectory) {
    const int folder = OpenRuntimeFolder();
    if (folder < 0) {
        return -1;
    }
    QString canonical = QFileInfo(runDirectory).canonicalFilePath();
    if (canonical.isEmpty()) {
        canonical = QFileInfo(runDirectory).absoluteFilePath();
    }
    const QByteArray name =
        QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex().left(32) +
        ".lock";
    const int fd =
        openat(folder, name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    close(folder);
    return fd;
}

// What the lock file in the way turned out to be.
enum class Found {
    Gone,           // removed meanwhile: try again
    Stale,          // no live process of this computer holds it; removed
    StaleKept,      // stale, but the date folder does not let us remove it
    HeldHere,       // a live process of this computer holds it
    HeldElsewhere,  // names another computer
    Folder,         // a folder where the lock file belongs
    NotAFile,       // something else that is no file (a dangling link, a pipe)
    Unreadable,
};

struct Inspection {
    Found found = Found::Gone;
    QString host;
    bool noPermission = false;
};

// Whether `pid` is alive and runs the program named `app` (a process number used again by
// another program holds no lock). When it cannot be told, it may be the program.
bool ProgramRuns(qint64 pid, const QByteArray& app) {
    if (pid <= 0 || (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)) {
        return false;
    }
    char target[4096];
    const QByteArray exe = "/proc/" + QByteArray::number(pid) + "/exe";
    const ssize_t length = readlink(exe.constData(), target, sizeof target);
    if (length <= 0 || app.isEmpty()) {
        return true;
    }
    QByteArray running(target, static_cast<int>(length));
    // A program replaced by an update while it runs.
    if (running.endsWith(" (deleted)")) {
        running.chop(10);
    }
    const auto base = [](const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); };
    return base(running) == base(app);
}

// Removes the lock file open as `fd` if the path still names it.
bool RemoveSame(const QByteArray& path, int fd) {
    struct stat opened {};
    struct stat named {};
    if (fstat(fd, &opened) != 0 || lstat(path.constData(), &named) != 0 ||
        opened.st_dev != named.st_dev || opened.st_ino != named.st_ino) {
        return true;  // replaced meanwhile: whoever did decides
    }
    return unlink(path.constData()) == 0;
}

// Looks at the lock file another start left, and removes it if it is stale. The lock file's
// own kernel lock (QLockFile holds one) tells on this computer whether its holder lives;
// only where the drive cannot lock does the process number decide.
Inspection InspectLockFile(const QString& lockPath) {
    const QByteArray path = QFile::encodeName(lockPath);
    struct stat st {};
    if (lstat(path.constData(), &st) != 0) {
        const int error = errno;
        return {error == ENOENT ? Found::Gone : Found::Unreadable, {}, error == EACCES};
    }
    // A link is not a lock file either, wherever it points.
    if (!S_ISREG(st.st_mode)) {
        return {S_ISDIR(st.st_mode) ? Found::Folder : Found::NotAFile, {}, false};
    }
    const int fd =
        open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) {
        const int error = errno;
        return {error == ENOENT ? Found::Gone : Found::Unreadable,
                {},
                error == EACCES || error == EPERM};
    }
    // QLockFile's lines: process number, program, host (then ids we do not need).
    char buffer[4096];
    const ssize_t length = read(fd, buffer, sizeof buffer);
    const QList<QByteArray> lines =
        QByteArray(buffer, static_cast<int>(std::max<ssize_t>(length, 0))).split('\n');
    const qint64 pid = lines.value(0).trimmed().toLongLong();
    const QByteArray app = lines.value(1).trimmed();
    const QString host = QString::fromUtf8(lines.value(2).trimmed());
    Inspection seen;
    if (!host.isEmpty() && host != QSysInfo::machineHostName()) {
        seen = {Found::HeldElsewhere, host, false};
    } else if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        seen.found = RemoveSame(path, fd) ? Found::Stale : Found::StaleKept;
    } else if (errno == EWOULDBLOCK) {
        seen.found = Found::HeldHere;
    } else if (pid == QCoreApplication::applicationPid() || !ProgramRuns(pid, app)) {
        // Our own number is never a live holder: we have not written it (a lock from before
        // a restart, when this process happened to get the number of the one that wrote it).
        seen.found = RemoveSame(path, fd) ? Found::Stale : Found::StaleKept;
    } else {
        seen.found = Found::HeldHere;
    }
    close(fd);
    return seen;
}

QString AlreadyOpen(const QString& runDirectory) {
    return QStringLiteral(
               "抽奖程序已经打开了：文件夹 %1 里的抽奖程序只能打开一个，请使用已经打开的窗口。")
        .arg(QDir::toNativeSeparators(runDirectory));
}

QString OtherComputer(const QString& host, const QString& lockPath) {
    return QStringLiteral(
               "锁文件 %2 表明这个文件夹正被另一台电脑（%1）上的抽奖程序使用，或者那台电脑上的"
               "程序没有正常退出。两台电脑同时抽奖会把中奖记录写乱。\n\n"
               "确定那台电脑上的抽奖程序已经关闭了吗？")
        .arg(host, QDir::toNativeSeparators(lockPath));
}

QString NotAFile(Found found, const QString& lockPath, bool kernelHeld) {
    QString text = (found == Found::Folder ? QStringLiteral("锁文件 %1 是一个文件夹，不是文件，")
                                           : QStringLiteral("锁文件 %1 不是普通文件，"))
                       .arg(QDir::toNativeSeparators(lockPath));
    if (!kernelHeld) {
        return text + QStringLiteral(
                          "这台电脑也无法给这个文件夹加锁，不能保证只打开一个抽奖程序。请删除它"
                          "或者给它改个名字，然后再打开抽奖程序。");
    }
    return text + QStringLiteral(
                      "抽奖程序无法用它防止别的电脑同时使用这个文件夹。请删除它或者给它改个名字。"
                      "\n\n这台电脑上仍然只能打开一个抽奖程序。确定别的电脑没有打开这个文件夹里"
                      "的抽奖程序吗？");
}

QString Unreadable(const QString& lockPath, bool noPermission, bool kernelHeld) {
    QString text = QStringLiteral(
                       "无法读取锁文件 %1%2，看不出它是不是另一台电脑上的抽奖程序"
                       "留下的。")
                       .arg(QDir::toNativeSeparators(lockPath),
                            noPermission ? QStringLiteral("（没有读取权限）") : QString());
    if (kernelHeld) {
        text += QStringLiteral("这台电脑上没有别的抽奖程序在使用这个文件夹。");
    }
    return text + QStringLiteral(
                      "\n\n确定别的电脑没有打开这个文件夹里的抽奖程序吗？确定的话可以删除这个"
                      "锁文件，继续打开。");
}

QString NoLockAtAll(const QString& lockPath) {
    const QString date = QFileInfo(lockPath).absolutePath();
    return QStringLiteral(
               "无法建立锁文件 %1，这台电脑也无法给这个文件夹加锁，不能保证同一个文件夹里只打开"
               "一个抽奖程序，所以抽奖程序不能启动。请确认文件夹 %2 可以写入，然后再打开。")
        .arg(QDir::toNativeSeparators(lockPath), QDir::toNativeSeparators(date));
}

QString KeepsChanging(const QString& lockPath) {
    return QStringLiteral(
               "锁文件 %1 一直在变，可能另一个抽奖程序正在打开这个文件夹。请稍等一会儿再打开。")
        .arg(QDir::toNativeSeparators(lockPath));
}

}  // namespace

bool StartupBox(const QString& text, const QString& yes) {
    QMessageBox box(yes.isEmpty() ? QMessageBox::Critical : QMessageBox::Warning,
                    QStringLiteral("信息："), text, QMessageBox::NoButton);
    // The running copy's window stays on top: the box must not hide behind it.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    QPushButton* first = yes.isEmpty() ? nullptr : box.addButton(yes, QMessageBox::AcceptRole);
    QPushButton* close = box.addButton(
        yes.isEmpty() ? QStringLiteral("确定") : QStringLiteral("退出"), QMessageBox::RejectRole);
    box.setDefaultButton(close);
    box.setEscapeButton(close);
    box.exec();
    return first != nullptr && box.clickedButton() == first;
}

RunLock::RunLock() = default;

RunLock::~RunLock() {
    Release();
}

bool RunLock::Take(const QString& runDirectory, const StartupAsk& ask) {
    Release();
    const auto refuse = [&](const QString& text) {
        Release();
        ask(text, QString());
        return false;
    };
    const QString lockPath = QDir(runDirectory).filePath(QStringLiteral("date/.luckydraw.lock"));

    // This computer: the run folder itself (seen by every user, under any path), and a file in
    // the runtime folder for drives that cannot lock a folder.
    const Kernel folder = LockDescriptor(
        open(QFile::encodeName(runDirectory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC),
        folderLock_);
    const Kernel runtime = LockDescriptor(OpenRuntimeLock(runDirectory), runtimeLock_);
    if (folder == Kernel::Busy || runtime == Kernel::Busy) {
        return refuse(AlreadyOpen(runDirectory));
    }
    const bool kernelHeld = folder == Kernel::Taken || runtime == Kernel::Taken;
    const auto withoutLockFile = [&] { return kernelHeld ? true : refuse(NoLockAtAll(lockPath)); };

    // Other computers: the lock file. A few rounds, for a stale one removed and another start
    // on a shared drive in between.
    for (int round = 0; round < 4; ++round) {
        auto file = std::make_unique<QLockFile>(lockPath);
        file->setStaleLockTime(0);  // held as long as the program runs
        if (file->tryLock(0)) {
            file_ = std::move(file);
            return true;
        }
        if (file->error() != QLockFile::LockFailedError) {
            return withoutLockFile();  // no date folder, or one we may not write
        }
        file.reset();
        const Inspection seen = InspectLockFile(lockPath);
        switch (seen.found) {
            case Found::Gone:
            case Found::Stale:
                break;
            case Found::StaleKept:
                return withoutLockFile();
            case Found::HeldHere:
                return refuse(AlreadyOpen(runDirectory));
            case Found::HeldElsewhere:
                if (!ask(OtherComputer(seen.host, lockPath),
                         QStringLiteral("已经关闭，继续打开"))) {
                    Release();
                    return false;
                }
                if (!QFile::remove(lockPath) && QFileInfo::exists(lockPath)) {
                    return withoutLockFile();
                }
                break;
            case Found::Folder:
            case Found::NotAFile:
                if (!kernelHeld) {
                    return refuse(NotAFile(seen.found, lockPath, false));
                }
                // Left alone: it is the operator's, and may hold anything.
                if (!ask(NotAFile(seen.found, lockPath, true),
                         QStringLiteral("不用锁文件，继续打开"))) {
                    Release();
                    return false;
                }
                return true;
            case Found::Unreadable:
                if (!ask(Unreadable(lockPath, seen.noPermission, kernelHeld),
                         QStringLiteral("删除锁文件，继续打开"))) {
                    Release();
                    return false;
                }
                if (unlink(QFile::encodeName(lockPath).constData()) != 0 && errno != ENOENT) {
                    return withoutLockFile();
                }
                break;
        }
    }
    return refuse(KeepsChanging(lockPath));
}

void RunLock::Release() {
    file_.reset();
    CloseLock(folderLock_);
    CloseLock(runtimeLock_);
}

bool RunLock::HoldsLockFile() const {
    return file_ != nullptr && file_->isLocked();
}

namespace {
RunLock& Held() {
    static RunLock lock;
    return lock;
}
}  // namespace

bool TakeRunLock(const QString& runDirectory) {
    return Held().Take(runDirectory, [](const QString& text, const QString& yes) {
        return StartupBox(text, yes);
    });
}

void ReleaseRunLock() {
    Held().Release();
}

}  // namespace lottery::qt
