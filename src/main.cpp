// The prize-draw program: the logic on the named-control model, shown with Qt widgets, with
// the real event loop, sound and files.
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyleFactory>
#include <QTranslator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "engine/DrawCheck.h"
#include "mainwindow/Program.h"
#include "platform/Files.h"
#include "platform/Gbk.h"
#include "platform/Model.h"
#include "qt/FirstFrame.h"
#include "qt/Probes.h"
#include "qt/QtText.h"
#include "qt/RealServices.h"
#include "qt/RunFolder.h"
#include "qt/RunLock.h"
#include "qt/SoundPlayer.h"
#include "qt/StartHeap.h"
#include "qt/View.h"

namespace {

// The whole file, as the program reads every file: a folder, FIFO or device, or a file past
// the size limit, is refused rather than read or waited on.
std::optional<std::string> ReadFile(const std::string& path, std::string& why) {
    const std::optional<std::string> gbk = lottery::Utf8ToGbkStrict(path);
    if (!gbk) {
        why = "路径中有无法识别的字符";
        return std::nullopt;
    }
    lottery::FileContent file = lottery::ReadWholeFile(*gbk);
    switch (file.status) {
        case lottery::ReadStatus::Ok:
            return std::move(file.bytes);
        case lottery::ReadStatus::NotRegular:
            why = "不是普通文件";
            break;
        case lottery::ReadStatus::TooLarge:
            why = "文件太大";
            break;
        default:
            why = std::strerror(file.error != 0 ? file.error : ENOENT);
            break;
    }
    return std::nullopt;
}

// luckydraw --verify JOURNAL [--list FILE] [--draw N]: checks the journal's draws against
// the list without a display, before anything of Qt starts. 0 when everything agrees, 1 at
// the first disagreement, 2 when the files cannot be read.
int Verify(int argc, char* argv[]) {
    const char* usage =
        "用法：luckydraw --verify 抽奖记录.txt [--list 名单文件] [--draw 第几次]\n"
        "不给名单时用抽奖记录旁边的 本次抽奖名单.txt。\n";
    std::string journal;
    std::string list;
    std::optional<long long> draw;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--list" && i + 1 < argc) {
            list = argv[++i];
        } else if (arg == "--draw" && i + 1 < argc) {
            char* end = nullptr;
            draw = std::strtoll(argv[++i], &end, 10);
            if (*end != '\0' || *draw < 1) {
                std::fputs(usage, stderr);
                return 2;
            }
        } else if (journal.empty() && !arg.starts_with("--")) {
            journal = arg;
        } else {
            std::fputs(usage, stderr);
            return 2;
        }
    }
    if (journal.empty()) {
        std::fputs(usage, stderr);
        return 2;
    }
    if (list.empty()) {
        list = (std::filesystem::path(journal).parent_path() / "本次抽奖名单.txt").string();
    }
    std::string why;
    const auto journalBytes = ReadFile(journal, why);
    const auto listBytes = journalBytes ? ReadFile(list, why) : std::nullopt;
    if (!listBytes) {
        std::fprintf(stderr, "无法读取 %s：%s\n", (journalBytes ? list : journal).c_str(),
                     why.c_str());
        return 2;
    }
    const lottery::DrawCheckResult result = lottery::CheckDraws(
        lottery::ParseJournal(*journalBytes), lottery::ListFileAsGbk(*listBytes), draw);
    std::fputs(result.report.c_str(), stdout);
    return result.agrees ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc >= 2 && std::strcmp(argv[1], "--verify") == 0) {
        return Verify(argc, argv);
    }
    lottery::qt::ReserveStartHeap(std::size_t{96} << 20);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("luckydraw"));
    QApplication::setApplicationVersion(QStringLiteral(LUCKYDRAW_VERSION));
    // Ties the windows to the menu entry; its icon follows once the stage has painted.
    QApplication::setDesktopFileName(QStringLiteral(LUCKYDRAW_APP_ID));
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
        lottery::qt::StartupBox(text);
        return 1;
    }
    if (place.perUser) {
        // What is missing comes from the defaults; what the user has is never replaced.
        lottery::qt::FillRunFolder(place.runFolder, place.defaultsFolder);
    }
    // The default settings name their files relative to the run directory.
    QDir::setCurrent(runDirectory);
    if (!lottery::qt::TakeRunLock(runDirectory)) {
        return 1;
    }
    lottery::qt::SoundPlayer sound(lottery::qt::SoundPlayer::When::Later);
    lottery::Model model;
    lottery::qt::View view(model);
    lottery::qt::RealServices services(model, view, sound, lottery::Utf8ToGbk(place.runFolder));
    lottery::Program program(model, services);
    // Its filter comes first, so the probes below see each paint before it does.
    lottery::qt::AfterFirstFrame rest(view, [&] {
        // Looking the icon up reads the icon themes: not worth a moment of the first frame.
        QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(LUCKYDRAW_APP_ID)));
        view.BuildOtherWindows();
        sound.Open();  // the start's music begins now
        lottery::qt::Dispatch("shown", [&] { program.StageShown(); });
        // The start is over once the drums' letters are drawn.
        view.WarmDrumLetters([] { lottery::qt::SettleHeap(); });
    });
    lottery::qt::Probes probes(view, [&] {
        lottery::qt::Dispatch("bench", [&] { model.SetVisible(lottery::ConfigWindowRef(), true); });
    });
    // The stage's widgets are made from the model as the start left it; the configuration
    // window, and the offer to restore an unfinished draw, once the stage has painted.
    lottery::qt::Dispatch("start", [&] { program.Start(); });
    view.BuildMainWindow();
    view.ShowWindows();
    lottery::qt::PrepareBackingStore(view.WindowWidget(lottery::kMainWindow));
    QApplication::exec();
    return 0;
}
