// The run lock in every state a lock can be found in: taken, or refused with the reason told
// and the file named; another copy is said to run only when one does; and wherever the lock
// is taken, a second copy cannot start.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QSysInfo>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qt/RunLock.h"

namespace lottery::qt::testing {
namespace {

namespace fs = std::filesystem;

// Root passes permission bits. For the cases that need them to bite, this thread gives up the
// capabilities that override them (root then meets the owner's bits), and takes them back.
class PermissionBits {
  public:
    explicit PermissionBits(bool bite) {
        if (!bite || geteuid() != 0) {
            return;
        }
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        if (syscall(SYS_capget, &header_, saved_) != 0) {
            failed_ = true;
            return;
        }
        __user_cap_data_struct less[2] = {saved_[0], saved_[1]};
        less[0].effective &= ~(CAP_TO_MASK(CAP_DAC_OVERRIDE) | CAP_TO_MASK(CAP_DAC_READ_SEARCH));
        dropped_ = syscall(SYS_capset, &header_, less) == 0;
        failed_ = !dropped_;
    }
    ~PermissionBits() {
        if (dropped_) {
            syscall(SYS_capset, &header_, saved_);
        }
    }
    PermissionBits(const PermissionBits&) = delete;
    PermissionBits& operator=(const PermissionBits&) = delete;
    bool Failed() const { return failed_; }

  private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
    bool failed_ = false;
};

std::string LockText(long long pid, const std::string& app, const std::string& host) {
    return std::to_string(pid) + "\n" + app + "\n" + host + "\n";
}

std::string OurHost() {
    return QSysInfo::machineHostName().toStdString();
}

std::string OurProgram() {
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString();
}

// The number of a process that has ended.
pid_t EndedProcess() {
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    waitpid(child, nullptr, 0);
    return child;
}

// A run folder with date/, and a runtime folder of its own for the kernel's second lock.
class Scene {
  public:
    Scene() {
        std::string pattern = (fs::temp_directory_path() / "runlock-XXXXXX").string();
        root_ = mkdtemp(pattern.data());
        fs::create_directories(Date());
        fs::create_directories(root_ / "runtime");
        if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
            savedRuntime_ = runtime;
        }
        setenv("XDG_RUNTIME_DIR", (root_ / "runtime").c_str(), 1);
    }
    ~Scene() {
        if (child_ > 0) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
        other_.reset();
        std::error_code error;
        fs::permissions(Date(), fs::perms::owner_all, error);
        fs::permissions(Lock(), fs::perms::owner_all, error);
        if (savedRuntime_) {
            setenv("XDG_RUNTIME_DIR", savedRuntime_->c_str(), 1);
        } else {
            unsetenv("XDG_RUNTIME_DIR");
        }
        fs::remove_all(root_, error);
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    fs::path Run() const { return root_ / "run"; }
    fs::path Date() const { return Run() / "date"; }
    fs::path Lock() const { return Date() / ".luckydraw.lock"; }
    QString RunFolder() const { return QString::fromStdString(Run().string()); }

    void Write(const std::string& text) const {
        std::ofstream(Lock(), std::ios::binary | std::ios::trunc) << text;
    }

    // Another copy of the program runs on the folder.
    void HeldByCopy() {
        other_ = std::make_unique<RunLock>();
        ASSERT_TRUE(other_->Take(RunFolder(), [](const QString& text, const QString&) {
            ADD_FAILURE() << text.toStdString();
            return false;
        }));
    }

    // A live process of this computer holds the lock file as QLockFile does, with no lock on
    // the folder: a copy of an earlier version of the program.
    void HeldByProcess() {
        Write("");
        const std::string path = Lock().string();
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        child_ = fork();
        if (child_ == 0) {
            const int fd = open(path.c_str(), O_RDONLY);
            if (fd < 0 || flock(fd, LOCK_EX) != 0 || write(ready[1], "x", 1) != 1) {
                _exit(1);
            }
            pause();
            _exit(0);
        }
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        Write(LockText(child_, OurProgram(), OurHost()));
    }

    // What lies where the lock file belongs, to tell whether it was left alone.
    std::string Describe() const {
        std::error_code error;
        const fs::file_status status = fs::symlink_status(Lock(), error);
        if (!fs::exists(status)) {
            return "nothing";
        }
        const std::string mode = std::to_string(static_cast<int>(status.permissions()));
        if (fs::is_symlink(status)) {
            return "link to " + fs::read_symlink(Lock(), error).string();
        }
        if (fs::is_directory(status)) {
            return "folder " + mode;
        }
        std::ifstream in(Lock(), std::ios::binary);
        return "file " + mode + ": " +
               std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The lock file names this process of this computer.
    bool LockIsOurs() const {
        std::ifstream in(Lock(), std::ios::binary);
        std::string pid;
        std::string program;
        std::string host;
        std::getline(in, pid);
        std::getline(in, program);
        std::getline(in, host);
        return pid == std::to_string(getpid()) && host == OurHost();
    }

  private:
    fs::path root_;
    std::optional<std::string> savedRuntime_;
    pid_t child_ = -1;
    std::unique_ptr<RunLock> other_;
};

// What the operator answers a question.
enum class Reply { Quit, GoOn };
// What lies where the lock file belongs after the start.
enum class After { OurLockFile, LeftAlone, NoLockFile };

struct Told {
    QString text;
    QString yes;
};

StartupAsk Operator(Reply reply, std::vector<Told>& told) {
    return [reply, &told](const QString& text, const QString& yes) {
        told.push_back({text, yes});
        return reply == Reply::GoOn;
    };
}

// The first thing the operator was told or asked; empty when nothing.
QString Said(const std::vector<Told>& told) {
    return told.empty() ? QString() : told.front().text;
}

const char* const kAlreadyOpen = "抽奖程序已经打开了";

TEST(RunLockTest, EveryLockStateIsTakenOrRefusedWithItsReason) {
    struct Case {
        const char* what;
        std::function<void(Scene&)> arrange;
        // Permission bits must bite: as root, done by giving up the capabilities above.
        bool permissionBits;
        Reply reply;
        bool taken;
        // A phrase of what the operator is told or asked; nullptr when nothing is said.
        const char* says;
        After after;
    };
    const Case cases[] = {
        {"free", [](Scene&) {}, false, Reply::Quit, true, nullptr, After::OurLockFile},
        {"another copy runs on the folder", [](Scene& s) { s.HeldByCopy(); }, false, Reply::GoOn,
         false, kAlreadyOpen, After::LeftAlone},
        {"a live process of this computer holds the lock file", [](Scene& s) { s.HeldByProcess(); },
         false, Reply::GoOn, false, kAlreadyOpen, After::LeftAlone},
        {"stale: its process has ended",
         [](Scene& s) { s.Write(LockText(EndedProcess(), OurProgram(), OurHost())); }, false,
         Reply::Quit, true, nullptr, After::OurLockFile},
        {"stale: it names our own process number (a restart gave it to us)",
         [](Scene& s) { s.Write(LockText(getpid(), OurProgram(), OurHost())); }, false, Reply::Quit,
         true, nullptr, After::OurLockFile},
        {"stale: empty (the power went before it was written)", [](Scene& s) { s.Write(""); },
         false, Reply::Quit, true, nullptr, After::OurLockFile},
        {"another computer; the operator keeps away",
         [](Scene& s) { s.Write(LockText(4242, "luckydraw", "another-computer")); }, false,
         Reply::Quit, false, "另一台电脑（another-computer）", After::LeftAlone},
        {"another computer; the operator says it is closed",
         [](Scene& s) { s.Write(LockText(4242, "luckydraw", "another-computer")); }, false,
         Reply::GoOn, true, "另一台电脑（another-computer）", After::OurLockFile},
        {"the lock path is a folder; the operator keeps away",
         [](Scene& s) { fs::create_directory(s.Lock()); }, false, Reply::Quit, false,
         "是一个文件夹", After::LeftAlone},
        {"the lock path is a folder; the operator goes on without the lock file",
         [](Scene& s) { fs::create_directory(s.Lock()); }, false, Reply::GoOn, true, "是一个文件夹",
         After::LeftAlone},
        {"the lock path is a dangling link; the operator goes on",
         [](Scene& s) { fs::create_symlink("nowhere", s.Lock()); }, false, Reply::GoOn, true,
         "不是普通文件", After::LeftAlone},
        {"an unreadable lock file; the operator keeps away",
         [](Scene& s) {
             s.Write(LockText(4242, "luckydraw", OurHost()));
             fs::permissions(s.Lock(), fs::perms::none);
         },
         true, Reply::Quit, false, "无法读取锁文件", After::LeftAlone},
        {"an unreadable lock file; the operator has it removed",
         [](Scene& s) {
             s.Write(LockText(4242, "luckydraw", OurHost()));
             fs::permissions(s.Lock(), fs::perms::none);
         },
         true, Reply::GoOn, true, "无法读取锁文件", After::OurLockFile},
        {"the date folder is not writable",
         [](Scene& s) { fs::permissions(s.Date(), fs::perms::owner_read | fs::perms::owner_exec); },
         true, Reply::Quit, true, nullptr, After::NoLockFile},
        {"the date folder is not writable and keeps a stale lock",
         [](Scene& s) {
             s.Write(LockText(EndedProcess(), OurProgram(), OurHost()));
             fs::permissions(s.Date(), fs::perms::owner_read | fs::perms::owner_exec);
         },
         true, Reply::Quit, true, nullptr, After::LeftAlone},
        {"no date folder", [](Scene& s) { fs::remove(s.Date()); }, false, Reply::Quit, true,
         nullptr, After::NoLockFile},
    };
    std::vector<std::string> notRun;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        c.arrange(scene);
        const std::string before = scene.Describe();
        RunLock lock;
        std::vector<Told> told;
        bool taken = false;
        {
            PermissionBits bits(c.permissionBits);
            if (bits.Failed()) {
                notRun.push_back(c.what);
                continue;
            }
            taken = lock.Take(scene.RunFolder(), Operator(c.reply, told));
            // Wherever the lock was taken, a second copy is refused.
            if (taken) {
                RunLock second;
                std::vector<Told> secondTold;
                EXPECT_FALSE(second.Take(scene.RunFolder(), Operator(Reply::GoOn, secondTold)));
                EXPECT_EQ(secondTold.size(), 1U);
                EXPECT_TRUE(Said(secondTold).contains(QString::fromUtf8(kAlreadyOpen)))
                    << Said(secondTold).toStdString();
            }
        }
        EXPECT_EQ(taken, c.taken);
        if (c.says == nullptr) {
            EXPECT_TRUE(told.empty()) << Said(told).toStdString();
        } else {
            EXPECT_EQ(told.size(), 1U);
            const QString text = Said(told);
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.says))) << text.toStdString();
            // Only a copy that runs is said to run; every other reason names the lock file.
            const bool alreadyOpen = std::string(c.says) == kAlreadyOpen;
            EXPECT_EQ(text.contains(QString::fromUtf8(kAlreadyOpen)), alreadyOpen)
                << text.toStdString();
            EXPECT_TRUE(text.contains(alreadyOpen ? scene.RunFolder()
                                                  : QString::fromStdString(scene.Lock().string())))
                << text.toStdString();
            // Refused outright, the operator is told; given a way on, asked.
            EXPECT_EQ(!told.empty() && told[0].yes.isEmpty(), alreadyOpen);
        }
        switch (c.after) {
            case After::OurLockFile:
                EXPECT_TRUE(lock.HoldsLockFile());
                EXPECT_TRUE(scene.LockIsOurs()) << scene.Describe();
                break;
            case After::LeftAlone:
                EXPECT_FALSE(lock.HoldsLockFile());
                EXPECT_EQ(scene.Describe(), before);
                break;
            case After::NoLockFile:
                EXPECT_FALSE(lock.HoldsLockFile());
                EXPECT_EQ(scene.Describe(), "nothing");
                break;
        }
        // Given back, the lock file goes, and the next start takes the lock as this one did.
        lock.Release();
        if (c.after == After::OurLockFile) {
            EXPECT_EQ(scene.Describe(), "nothing");
        }
        if (taken && c.says == nullptr) {
            PermissionBits bits(c.permissionBits);
            RunLock next;
            std::vector<Told> nextTold;
            EXPECT_TRUE(next.Take(scene.RunFolder(), Operator(Reply::Quit, nextTold)));
            EXPECT_TRUE(nextTold.empty());
        }
    }
    if (!notRun.empty()) {
        GTEST_SKIP() << "root could not give up the capabilities that override permission "
                        "bits; not run: "
                     << notRun.front() << " and " << notRun.size() - 1 << " more";
    }
}

}  // namespace
}  // namespace lottery::qt::testing
