#include "qt/RealServices.h"

#include <sys/random.h>
#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <utility>

#include "platform/Gbk.h"
#include "qt/FileFilter.h"
#include "qt/LineEdit.h"
#include "qt/QtText.h"
#include "qt/RunLock.h"
#include "qt/Scaling.h"
#include "qt/Screen.h"
#include "qt/StageBox.h"

namespace lottery::qt {

namespace {

// The keyboard goes back to the window that had it once a box or menu closes. A window
// manager does that by itself; without one (a kiosk session) nothing would have it, and the
// presenter's remote would do nothing until someone clicked the stage.
class KeysBack {
  public:
    explicit KeysBack(QWidget* window) : window_(window) {}
    ~KeysBack() {
        if (window_ != nullptr && window_->isVisible() &&
            QApplication::activeWindow() != window_.data()) {
            window_->activateWindow();
        }
    }
    KeysBack(const KeysBack&) = delete;
    KeysBack& operator=(const KeysBack&) = delete;

  private:
    QPointer<QWidget> window_;
};

}  // namespace

RealServices::RealServices(Model& model, View& view, SoundPlayer& sound, std::string runDirectory)
    : model_(model), view_(view), sound_(sound), runDirectory_(std::move(runDirectory)) {
    bool ok = false;
    const int pace = qEnvironmentVariableIntValue("LUCKYDRAW_E2E_PACE", &ok);
    if (ok) {
        pace_ = std::clamp(pace, 1, 20);
    }
}

std::string RealServices::RunDirectory() {
    return runDirectory_;
}

void RealServices::Delay(int ms) {
    ms /= pace_;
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
    ms /= pace_;
    if (ms <= 0) {
        return;
    }
    // The picture goes on: paints and exposes run, so a box that just closed leaves no hole
    // and the disabled button shows. Keys and clicks wait until the pause is over. The press
    // that pauses here has begun (its button disabled, the draw in the journal) and goes on
    // as if nothing could have happened meanwhile: a reset, a save or another press run
    // nested in here would find it half done.
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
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
    const KeysBack keys(parent);
    CentredBox<QMessageBox> box(icon, title, text, QMessageBox::Ok, parent);
    auto* ok = qobject_cast<QPushButton*>(box.button(QMessageBox::Ok));
    ok->setText(QStringLiteral("确定"));
    ok->setIcon(QIcon());
    box.setEscapeButton(ok);
    Style(box, parent, ok);
    box.exec();
}

int RealServices::Ask(const std::string& text, const std::vector<std::string>& buttons,
                      int defaultButton, const std::string& title) {
    QWidget* parent = ModalParent();
    const KeysBack keys(parent);
    CentredBox<QMessageBox> box(QMessageBox::Question,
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
    QPushButton* chosen = added[static_cast<std::size_t>(
        std::clamp<int>(defaultButton, 0, static_cast<int>(added.size()) - 1))];
    box.setDefaultButton(chosen);
    box.setEscapeButton(added.back());
    Style(box, parent, chosen);
    box.exec();
    for (std::size_t i = 0; i < added.size(); ++i) {
        if (box.clickedButton() == added[i]) {
            return static_cast<int>(i);
        }
    }
    return static_cast<int>(added.size()) - 1;
}

bool RealServices::OverStage(const QWidget* parent) const {
    return parent == nullptr || parent == view_.WindowWidget(kMainWindow) || IsStageBox(parent);
}

QScreen* RealServices::BoxScreen(const QWidget* parent) const {
    QScreen* screen = parent != nullptr ? parent->screen() : view_.DrawScreen();
    return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

qreal RealServices::BoxScale(const QWidget* parent) const {
    const QScreen* screen = BoxScreen(parent);
    return Scaling::ForScreen(screen != nullptr ? screen->geometry().size() : QSize());
}

void RealServices::Style(CentredBox<QMessageBox>& box, QWidget* parent,
                         QPushButton* defaultButton) const {
    // Over the draw screen the whole hall reads the box: it takes the screen's colours and
    // larger letters. Over the configuration window it stays an ordinary box.
    if (OverStage(parent)) {
        DressForStage(box, box.windowTitle(), defaultButton,
                      box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")), BoxScale(parent));
        box.CentreOn(BoxScreen(parent));
    } else {
        QFont f = box.font();
        f.setPixelSize(qRound(14 * BoxScale(parent)));
        box.setFont(f);
    }
    // After the style: a new style sets the message's own.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
}

std::optional<std::string> RealServices::AskText(const std::string& text,
                                                 const std::string& initial, int maxChars,
                                                 const std::string& title) {
    QWidget* parent = ModalParent();
    const KeysBack keys(parent);
    CentredBox<QDialog> dialog(parent);
    const QString heading = title.empty() ? QStringLiteral("信息：") : DisplayText(title);
    dialog.setWindowTitle(heading);
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(DisplayText(text), &dialog);
    label->setWordWrap(true);
    layout->addWidget(label);
    // Our own line edit: a character GBK cannot hold is refused where it is typed.
    auto* edit = new LineEdit(&dialog, 0);
    edit->SetProgramText(DisplayText(initial));
    edit->setMaxLength(maxChars);
    layout->addWidget(edit);
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    const qreal k = BoxScale(parent);
    if (OverStage(parent)) {
        DressForStage(dialog, heading, ok, nullptr, k);
        dialog.CentreOn(BoxScreen(parent));
    } else {
        dialog.setStyleSheet(StageBoxStyle("QDialog", k));
    }
    // As high as the question needs at this width: the size hint lays a wrapped text out for
    // a width of its own and would cut its first and last lines.
    const int width = qRound(560 * k);
    dialog.resize(width, std::max(dialog.sizeHint().height(), layout->totalHeightForWidth(width)));
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return ToGbk(edit->text()).value_or(std::string());
}

std::string RealServices::SystemRandom(std::size_t bytes) {
    std::string out(bytes, '\0');
    std::size_t got = 0;
    while (got < bytes) {
        const ssize_t n = getrandom(out.data() + got, bytes - got, 0);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EINTR) {
            // Only on a kernel older than any Debian supports: the entropy device then.
            std::random_device device;
            for (; got < bytes; ++got) {
                out[got] = static_cast<char>(device() & 0xFF);
            }
        }
    }
    return out;
}

std::string RealServices::LocalTime() {
    return QDateTime::currentDateTime()
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
        .toStdString();
}

bool RealServices::OpenFileDialog(const ControlRef& dialog) {
    const Control& c = model_.At(dialog);
    const bool save = c.dialogKind == 1;
    QWidget* parent = ModalParent();
    const KeysBack keys(parent);
    QFileDialog box(parent, DisplayText(c.caption));
    // Qt's own dialog: it shares our event loop, filters and Chinese texts on every desktop.
    box.setOption(QFileDialog::DontUseNativeDialog);
    const qreal k = BoxScale(parent);
    if (k > 1.0) {
        QFont f = box.font();
        f.setPixelSize(qRound(QFontInfo(f).pixelSize() * k));
        box.setFont(f);
        box.resize(box.sizeHint() * k);
    }
    box.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    box.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    box.setNameFilters(NameFilters(FromGbk(c.filter)));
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

void RealServices::AddMenuItems(QMenu& menu, const std::string& window, const std::string& parent) {
    for (const std::string& name : model_.Order(window)) {
        const Control& item = model_.At({window, name});
        if (item.parent != parent || !item.visible) {
            continue;
        }
        if (item.kind == Kind::Menu) {
            AddMenuItems(*menu.addMenu(DisplayText(item.caption)), window, name);
        } else if (item.kind == Kind::MenuItem) {
            QAction* action = menu.addAction(DisplayText(item.caption));
            action->setEnabled(!item.disabled);
            action->setCheckable(item.checked);
            action->setChecked(item.checked);
            action->setData(QString::fromStdString(name));
        }
    }
}

void RealServices::PopupMenu(const ControlRef& menu, Point at) {
    QWidget* owner = view_.WindowWidget(menu.window);
    const KeysBack keys(owner);
    QMenu popup(owner);
    const qreal k = BoxScale(owner);
    auto px = [k](int designed) { return QString::number(std::max(1, qRound(designed * k))); };
    popup.setStyleSheet(
        QStringLiteral("QMenu { background: #2A0608; color: #FFE8A8; border: 1px solid #D4AF37;"
                       " font-size: %1px; padding: %2px; }"
                       "QMenu::item { padding: %3px %4px %3px %5px; border-radius: 3px; }"
                       "QMenu::item:selected { background: #B8141E; color: #FFFFFF; }"
                       "QMenu::item:disabled { color: #8A7A60; }")
            .arg(px(16), px(4), px(6), px(28), px(20)));
    AddMenuItems(popup, menu.window, menu.control);
    // The program gives the place on the stage of the window that owns the menu.
    const QPoint where =
        menu.window == kMainWindow ? view_.FromStage(QPoint(at.x, at.y)) : QPoint(at.x, at.y);
    QAction* chosen = popup.exec(where);
    if (chosen != nullptr) {
        model_.Raise({menu.window, chosen->data().toString().toStdString()}, Event::Selected);
    }
}

std::vector<ScreenInfo> RealServices::Screens() {
    std::vector<ScreenInfo> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QSize size = screen->geometry().size();
        screens.push_back({Utf8ToGbk(screen->name().toStdString()),
                           {size.width(), size.height()},
                           screen == QGuiApplication::primaryScreen()});
    }
    return screens;
}

void RealServices::UseScreen(const std::string& name) {
    for (QScreen* screen : QGuiApplication::screens()) {
        if (Utf8ToGbk(screen->name().toStdString()) == name) {
            view_.SetDrawScreen(screen);
            return;
        }
    }
}

Size RealServices::ScreenSize() {
    const QScreen* screen = view_.DrawScreen();
    const QSize size = screen != nullptr ? screen->geometry().size() : QSize(1024, 768);
    return {size.width(), size.height()};
}

Point RealServices::MousePosition() {
    const QPoint p = view_.ToStage(pointer_.Position());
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

bool RealServices::OpenUrl(const std::string& url) {
    return QDesktopServices::openUrl(QUrl(FromGbk(url)));
}

void RealServices::Exit(int code) {
    // At once, from wherever the program is: handlers up the stack must not go on. The
    // sound device is closed properly; the system takes back the rest.
    sound_.Shutdown();
    ReleaseRunLock();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
}

}  // namespace lottery::qt
