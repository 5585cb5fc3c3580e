// The prize-draw program: the logic on the named-control model, shown with Qt widgets, with
// the real event loop, sound and files.
#include <QApplication>
#include <QDir>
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
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    QTranslator translator;
    if (translator.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                        QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&translator);
    }
    // The default settings name their files relative to the program's folder.
    const QString runDirectory = QCoreApplication::applicationDirPath();
    QDir::setCurrent(runDirectory);
    // Every path the program keeps is GBK text; in a folder whose name GBK cannot hold, no
    // setting could be read or kept. Say so rather than run without them.
    if (!lottery::Utf8ToGbkStrict(runDirectory.toStdString())) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("信息："),
                        QStringLiteral("程序所在文件夹的路径中有无法识别的字符（%1），"
                                       "请把程序放到其它文件夹后再启动。")
                            .arg(lottery::qt::ForeignCharacters(runDirectory)),
                        QMessageBox::Ok);
        box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
        box.exec();
        return 1;
    }

    FirstFrameExit firstFrame;
    if (std::getenv("LUCKYDRAW_BENCH_EXIT_AFTER_FIRST_FRAME") != nullptr) {
        QApplication::instance()->installEventFilter(&firstFrame);
    }

    lottery::qt::SoundPlayer sound;
    lottery::Model model;
    lottery::qt::View view(model);
    lottery::qt::RealServices services(model, view, sound);
    lottery::Program program(model, services);
    view.Build();
    lottery::qt::Dispatch("start", [&] { program.Start(); });

    view.ShowWindows();
    QApplication::exec();
    return 0;
}
