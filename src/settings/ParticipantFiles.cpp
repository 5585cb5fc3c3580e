#include "settings/ParticipantFiles.h"

#include <string>

#include "engine/Roster.h"
#include "platform/Files.h"
#include "platform/Gbk.h"
#include "platform/Text.h"
#include "settings/ConfigWindowDesign.h"

namespace lottery {

namespace {

const char* const kList = "编辑框1";
const char* const kPathLabel = "透明标签2";
const char* const kSaveButton = "按钮8";

// The list takes the file's bytes as they are, up to a zero byte (a UTF-16 file ends there).
std::string ListText(const FileContent& file) {
    if (!file.ok()) {
        return {};
    }
    return file.bytes.substr(0, file.bytes.find('\0'));
}

}  // namespace

ParticipantFiles::ParticipantFiles(Model& model, Services& services)
    : model_(model), services_(services), settings_(services) {}

void ParticipantFiles::Connect() {
    model_.On(Config("按钮3"), Event::Click, [this] { Import(); });
    model_.On(Config(kSaveButton), Event::Click, [this] { Save(); });
}

void ParticipantFiles::LoadRemembered() {
    model_.SetCaption(Config(kList), ListText(ReadWholeFile(settings_.Read("lujing"))));
}

void ParticipantFiles::Import() {
    const ControlRef dialog = Config("通用对话框2");
    if (!services_.OpenFileDialog(dialog)) {
        return;
    }
    const std::string path = model_.At(dialog).fileName;
    const FileContent file = ReadWholeFile(path);
    // A folder, device or huge file is a wrong choice, not an empty list: keep the one we
    // have and say why.
    if (file.status == ReadStatus::NotRegular || file.status == ReadStatus::TooLarge) {
        services_.MessageBox("无法导入该文件：它不是普通的文本文件，或大于"_gbk +
                                 NumberToText(static_cast<long long>(kMaxFileBytes >> 20)) +
                                 "MB。"_gbk,
                             kIconError);
        return;
    }
    model_.SetCaption(Config(kList), ListText(file));
    model_.SetCaption(Config(kPathLabel), path);
    settings_.Write("lujing", path);
    ShowCount();
}

void ParticipantFiles::Save() {
    const std::string path = model_.Caption(Config(kPathLabel));
    if (path == "抽奖路径"_gbk) {
        services_.MessageBox("先导入抽奖人数txt"_gbk);
        return;
    }
    if (!WriteWholeFile(path, model_.Caption(Config(kList)))) {
        services_.MessageBox("写出数据失败"_gbk, kIconError);
        return;
    }
    const ControlRef button = Config(kSaveButton);
    model_.SetCaption(button, "保存成功"_gbk);
    services_.Delay(500);
    model_.SetCaption(button, "保存txt抽奖人"_gbk);
    ShowCount();
}

void ParticipantFiles::ShowCount() {
    const auto lines = Split(model_.Caption(Config(kList)), "\r\n");
    if (lines.size() > 10) {
        ShowRosterSummary(services_, lines);
    }
    model_.SetCaption(Config("编辑人数"), NumberToText(static_cast<long long>(lines.size())));
}

}  // namespace lottery
