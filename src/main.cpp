// The prize-draw program: the logic on the named-control model, shown with Qt widgets, with
// the real event loop, sound and files.
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QStyleFactory>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>

#include "mainwindow/Program.h"
#include "platform/Gbk.h"
#include "platform/Model.h"
#include "qt/QtText.h"
#include "qt/RealServices.h"
#include "qt/RunFolder.h"
#include "qt/SoundPlayer.h"
#include "qt/View.h"

namespace {

// For the start-up benchmark: leaves as soon as a first window has painted, be it the main
// window or the participant count message before it.
class FirstFrameExit : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            QMetaObject::invokeMethod(
                this, [] { std::_Exit(0); }, Qt::QueuedConnection);
        }
        return false;
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("luckydraw"));
    QApplication::setApplicationVersion(QStringLiteral(LUCKYDRAW_VERSION));
    // Ties the windows to the menu entry, and gives them its icon once installed.
    QApplication::setDesktopFileName(QStringLiteral(LUCKYDRAW_APP_ID));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(LUCKYDRAW_APP_ID)));
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    QTranslator translator;
    if (translator.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                        QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&translator);
    }
    // Installed, the settings live in a folder of the user's own, made at the first start.
    const lottery::qt::RunFolderChoice place =
        lottery::qt::ChooseRunFolder(lottery::qt::GatherRunFolderFacts(
            QCoreApplication::applicationDirPath().toStdString(), LUCKYDRAW_DEFAULTS_FROM_PROGRAM));
    const QString runDirectory = QString::fromStdString(place.runFolder);
    // Every path the program keeps is GBK text; in a folder whose name GBK cannot hold, no
    // setting could be read or kept. Say so rather than run without them.
    if (!lottery::Utf8ToGbkStrict(place.runFolder)) {
        const QString foreign = lottery::qt::ForeignCharacters(runDirectory);
        QString text = QStringLiteral(
                           "程序所在文件夹的路径中有无法识别的字符（%1），"
                           "请把程序放到其它文件夹后再启动。")
                           .arg(foreign);
        if (place.perUser) {
            text = QStringLiteral(
                       "保存设置的文件夹 %1 的路径中有无法识别的字符（%2），"
                       "请用环境变量 XDG_DATA_HOME 指定其它文件夹后再启动。")
                       .arg(runDirectory, foreign);
        }
        QMessageBox box(QMessageBox::Critical, QStringLiteral("信息："), text, QMessageBox::Ok);
        box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
        box.exec();
        return 1;
    }
    if (place.perUser) {
        // What is missing comes from the defaults; what the user has is never replaced.
        lottery::qt::FillRunFolder(place.runFolder, place.defaultsFolder);
    }
    // The default settings name their files relative to the run directory.
    QDir::setCurrent(runDirectory);

    FirstFrameExit firstFrame;
    if (std::getenv("LUCKYDRAW_BENCH_EXIT_AFTER_FIRST_FRAME") != nullptr) {
        QApplication::instance()->installEventFilter(&firstFrame);
    }

    lottery::qt::SoundPlayer sound;
    lottery::Model model;
    lottery::qt::View view(model);
    lottery::qt::RealServices services(model, view, sound, lottery::Utf8ToGbk(place.runFolder));
    lottery::Program program(model, services);
    view.Build();
    lottery::qt::Dispatch("start", [&] { program.Start(); });

    view.ShowWindows();
    QApplication::exec();
    return 0;
}
