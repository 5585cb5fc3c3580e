#include "qt/RunLock.h"

#include <QDir>
#include <QLockFile>
#include <QMessageBox>
#include <QPushButton>
#include <QSysInfo>
#include <memory>

namespace lottery::qt {

namespace {
std::unique_ptr<QLockFile>& Held() {
    static std::unique_ptr<QLockFile> lock;
    return lock;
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

bool TakeRunLock(const QString& runDirectory) {
    auto lock = std::make_unique<QLockFile>(
        QDir(runDirectory).filePath(QStringLiteral("date/.luckydraw.lock")));
    lock->setStaleLockTime(0);  // held as long as the program runs
    if (!lock->tryLock(200)) {
        if (lock->error() != QLockFile::LockFailedError) {
            return true;
        }
        qint64 pid = 0;
        QString host;
        QString app;
        lock->getLockInfo(&pid, &host, &app);
        if (host.isEmpty() || host == QSysInfo::machineHostName()) {
            StartupBox(
                QStringLiteral("抽奖程序已经打开了：同一个文件夹里的抽奖程序只能打开"
                               "一个，请使用已经打开的窗口。"));
            return false;
        }
        const QString text = QStringLiteral(
                                 "这个文件夹正被另一台电脑（%1）上的抽奖程序使用，或者那台电脑上的"
                                 "程序没有正常退出。两台电脑同时抽奖会把中奖记录写乱。\n\n"
                                 "确定那台电脑上的抽奖程序已经关闭了吗？")
                                 .arg(host);
        if (!StartupBox(text, QStringLiteral("已经关闭，继续打开"))) {
            return false;
        }
        lock->removeStaleLockFile();
        if (!lock->tryLock(200)) {
            return lock->error() != QLockFile::LockFailedError;
        }
    }
    Held() = std::move(lock);
    return true;
}

void ReleaseRunLock() {
    Held().reset();
}

}  // namespace lottery::qt
