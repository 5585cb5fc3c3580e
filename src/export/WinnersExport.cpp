#include "export/WinnersExport.h"

#include <vector>

#include "mainwindow/MainWindowDesign.h"
#include "platform/Files.h"
#include "platform/Gbk.h"

namespace lottery {

namespace {

const char* const kFiveBlanks = "     ";
const char* const kFourBlanks = "    ";

}  // namespace

std::string WinnersExport::BoardText() const {
    auto slot = [this](const char* prefix, int k) {
        return model_.Caption(Main((std::string(prefix) + std::to_string(k)).c_str()));
    };
    // Five neighbouring slots from `first` on, five blanks between them.
    auto row = [&](const char* prefix, int first) {
        std::string line = slot(prefix, first);
        for (int k = first + 1; k < first + 5; ++k) {
            line += kFiveBlanks + slot(prefix, k);
        }
        return line;
    };
    // This row alone narrows its first two joiners to four blanks.
    const std::string thirdRowTwo = slot("三等奖", 6) + kFourBlanks + slot("三等奖", 7) +
                                    kFourBlanks + slot("三等奖", 8) + kFiveBlanks +
                                    slot("三等奖", 9) + kFiveBlanks + slot("三等奖", 10);

    const std::vector<std::string> lines = {
        model_.Caption(Main("透明标签7")),
        "",
        "",
        "特等奖一名"_gbk,
        "",
        model_.Caption(Main("特等奖1")),
        "",
        "",
        "一等奖五名"_gbk,
        "",
        row("一等奖", 1),
        "",
        "",
        "二等奖十名"_gbk,
        "",
        row("二等奖", 1),
        row("二等奖", 6),
        "",
        "",
        "三等奖二十名"_gbk,
        "",
        row("三等奖", 1),
        thirdRowTwo,
        row("三等奖", 11),
        row("三等奖", 16),
    };
    std::string text = lines.front();
    for (std::size_t i = 1; i < lines.size(); ++i) {
        text += "\r\n" + lines[i];
    }
    return text;
}

void WinnersExport::Save() {
    // The board is taken before the dialog opens: a press may go on filling it meanwhile.
    const std::string text = BoardText();
    const ControlRef dialog = Main("通用对话框1");
    if (!services_.OpenFileDialog(dialog)) {
        return;
    }
    model_.SetCurrentPage(Main("选择夹1"), 0);
    const std::string name = model_.At(dialog).fileName;
    if (!WriteWholeFile(name + ".txt", text)) {
        services_.MessageBox("写出数据失败"_gbk, kIconError);
        return;
    }
    // A failed screenshot must not replace an earlier picture with an empty file.
    const std::string picture = services_.Screenshot(kMainWindow);
    if (!picture.empty()) {
        WriteWholeFile(name + "1.bmp", picture);
    }
    services_.MessageBox(model_.Caption(Main("透明标签7")) + "\r\n位于"_gbk + name + ".txt",
                         kIconInformation);
}

}  // namespace lottery
