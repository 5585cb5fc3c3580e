#include "qt/RealServices.h"

#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/Gbk.h"
#include "qt/FileFilter.h"
#include "qt/QtText.h"
#include "qt/Screen.h"

namespace lottery::qt {

RealServices::RealServices(Model& model, View& view, SoundPlayer& sound, std::string runDirectory)
    : model_(model), view_(view), sound_(sound), runDirectory_(std::move(runDirectory)) {}

std::string RealServices::RunDirectory() {
    return runDirectory_;
}

void RealServices::Delay(int ms) {
    if (ms <= 0) {
        return;
    }
    // Events run nested meanwhile. A handler in here that pauses longer keeps this pause
    // waiting until it returns; the quit it missed has then already been asked for.
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

void RealServices::Sleep(int ms) {
    if (ms > 0) {
        QThread::msleep(static_cast<unsigned long>(ms));
    }
}

QWidget* RealServices::ModalParent() const {
    if (QWidget* active = QApplication::activeWindow()) {
        return active;
    }
    QWidget* main = view_.WindowWidget(kMainWindow);
    return main != nullptr && main->isVisible() ? main : nullptr;
}

void RealServices::MessageBox(const std::string& text, int icon, const std::string& title) {
    QMessageBox::Icon shown = QMessageBox::NoIcon;
    switch (icon) {
        case kIconError:
            shown = QMessageBox::Critical;
            break;
        case kIconInformation:
            shown = QMessageBox::Information;
            break;
        default:
            break;
    }
    ShowMessage(DisplayText(text), title.empty() ? QStringLiteral("信息：") : DisplayText(title),
                shown);
}

void RealServices::ShowMessage(const QString& text, const QString& title, QMessageBox::Icon icon) {
    QWidget* parent = ModalParent();
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.button(QMessageBox::Ok)->setIcon(QIcon());
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    Style(box, parent);
    box.exec();
}

int RealServices::Ask(const std::string& text, const std::vector<std::string>& buttons,
                      int defaultButton, const std::string& title) {
    QWidget* parent = ModalParent();
    QMessageBox box(QMessageBox::Question,
                    title.empty() ? QStringLiteral("信息：") : DisplayText(title),
                    DisplayText(text), QMessageBox::NoButton, parent);
    box.setIcon(QMessageBox::NoIcon);
    std::vector<QPushButton*> added;
    for (const std::string& caption : buttons) {
        added.push_back(box.addButton(DisplayText(caption), QMessageBox::ActionRole));
    }
    if (added.empty()) {
        return -1;
    }
    box.setDefaultButton(added[static_cast<std::size_t>(
        std::clamp<int>(defaultButton, 0, static_cast<int>(added.size()) - 1))]);
    box.setEscapeButton(added.back());
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    Style(box, parent);
    box.exec();
    for (std::size_t i = 0; i < added.size(); ++i) {
        if (box.clickedButton() == added[i]) {
            return static_cast<int>(i);
        }
    }
    return static_cast<int>(added.size()) - 1;
}

void RealServices::Style(QMessageBox& box, QWidget* parent) const {
    // Over the draw screen the whole hall reads the box: it takes the screen's colours and
    // larger letters. Over the configuration window it stays an ordinary box.
    if (parent == nullptr || parent == view_.WindowWidget(kMainWindow)) {
        box.setStyleSheet(QStringLiteral(
            "QMessageBox { background: #2A0608; border: 2px solid #D4AF37; }"
            "QMessageBox QLabel { color: #FFE8A8; font-size: 20px; }"
            "QMessageBox QPushButton { color: #7A0E0E; font-size: 17px; font-weight: bold;"
            " border: 1px solid #5C080C; border-radius: 7px; padding: 6px 26px; min-width: 70px;"
            " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFF4C8,"
            " stop:0.5 #F6C84C, stop:1 #C88A1E); }"
            "QMessageBox QPushButton:hover { background: qlineargradient(x1:0, y1:0, x2:0,"
            " y2:1, stop:0 #FFFAE0, stop:0.5 #FFD866, stop:1 #E0A02C); }"
            "QMessageBox QPushButton:pressed { background: #C88A1E; }"));
    } else {
        QFont f = box.font();
        f.setPixelSize(14);
        box.setFont(f);
    }
}

std::string RealServices::LocalTime() {
    return QDateTime::currentDateTime()
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
        .toStdString();
}

bool RealServices::OpenFileDialog(const ControlRef& dialog) {
    const Control& c = model_.At(dialog);
    const bool save = c.dialogKind == 1;
    QFileDialog box(ModalParent(), DisplayText(c.caption));
    // Qt's own dialog: it shares our event loop, filters and Chinese texts on every desktop.
    box.setOption(QFileDialog::DontUseNativeDialog);
    box.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    box.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    box.setNameFilters(NameFilters(FromGbk(c.filter)));
    if (!c.defaultExt.empty()) {
        box.setDefaultSuffix(FromGbk(c.defaultExt).remove(0, c.defaultExt.front() == '.' ? 1 : 0));
    }
    const QFileInfo offered(FromGbk(c.fileName));
    if (!c.initialDir.empty()) {
        box.setDirectory(FromGbk(c.initialDir));
    } else if (!c.fileName.empty() && offered.dir().exists() && offered.isAbsolute()) {
        box.setDirectory(offered.dir());
    }
    if (!c.fileName.empty()) {
        box.selectFile(offered.fileName());
    }
    // A save asks before replacing the file of the name as typed (Qt's default).
    for (;;) {
        if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) {
            return false;
        }
        const QString chosen = box.selectedFiles().constFirst();
        if (auto gbk = ToGbk(chosen)) {
            model_.SetFileName(dialog, std::move(*gbk));
            return true;
        }
        // Every path is kept as GBK: one it cannot hold would name another file.
        ShowMessage(QStringLiteral("路径中有无法保存的字符（%1），请换一个文件夹或文件名。")
                        .arg(ForeignCharacters(chosen)),
                    QStringLiteral("信息："), QMessageBox::Critical);
    }
}

void RealServices::PopupMenu(const ControlRef& menu, Point at) {
    QMenu popup(view_.WindowWidget(menu.window));
    popup.setStyleSheet(
        QStringLiteral("QMenu { background: #2A0608; color: #FFE8A8; border: 1px solid #D4AF37;"
                       " font-size: 16px; padding: 4px; }"
                       "QMenu::item { padding: 6px 28px 6px 20px; border-radius: 3px; }"
                       "QMenu::item:selected { background: #B8141E; color: #FFFFFF; }"
                       "QMenu::item:disabled { color: #8A7A60; }"));
    for (const std::string& name : model_.Order(menu.window)) {
        const Control& item = model_.At({menu.window, name});
        if (item.kind != Kind::MenuItem || item.parent != menu.control || !item.visible) {
            continue;
        }
        QAction* action = popup.addAction(DisplayText(item.caption));
        action->setEnabled(!item.disabled);
        action->setData(QString::fromStdString(name));
    }
    QAction* chosen = popup.exec(QPoint(at.x, at.y));
    if (chosen != nullptr) {
        model_.Raise({menu.window, chosen->data().toString().toStdString()}, Event::Selected);
    }
}

Size RealServices::ScreenSize() {
    const QSize screen = PrimaryScreenSize();
    return {screen.width(), screen.height()};
}

Point RealServices::MousePosition() {
    const QPoint p = pointer_.Position();
    return {p.x(), p.y()};
}

std::string RealServices::Screenshot(const std::string& window) {
    QWidget* w = view_.WindowWidget(window);
    if (w == nullptr) {
        return {};
    }
    const QImage image = w->grab().toImage().convertToFormat(QImage::Format_RGB888);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes.toStdString();
}

void RealServices::OpenUrl(const std::string& url) {
    QDesktopServices::openUrl(QUrl(FromGbk(url)));
}

void RealServices::Exit(int code) {
    // At once, from wherever the program is: handlers up the stack must not go on. The
    // sound device is closed properly; the system takes back the rest.
    sound_.Shutdown();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
}

}  // namespace lottery::qt
