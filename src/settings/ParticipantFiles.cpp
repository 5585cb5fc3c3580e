#include "settings/ParticipantFiles.h"

#include <string>

#include "designs/Controls.h"
#include "lists/ListImport.h"
#include "lists/ListQuestions.h"
#include "lists/RosterLines.h"
#include "platform/Files.h"
#include "platform/Gbk.h"
#include "platform/Text.h"

namespace lottery {

ParticipantFiles::ParticipantFiles(Model& model, Services& services, Settings& settings,
                                   DrawSession& session)
    : model_(model), services_(services), settings_(settings), session_(session) {}

void ParticipantFiles::Connect() {
    model_.On(ImportButton(), Event::Click, [this] { Import(); });
    model_.On(SaveListButton(), Event::Click, [this] { Save(); });
}

void ParticipantFiles::LoadRemembered() {
    const std::string path = settings_.Read("lujing");
    const FileContent file = ReadWholeFile(path);
    std::string text;
    if (file.ok()) {
        ImportedList list = ImportList(file.bytes, path);
        // A file saved empty is an empty list, not a fault to report at every start.
        if (list.ok) {
            text = std::move(list.text);
        } else if (!list.nobody) {
            services_.MessageBox(
                "上次导入的名单无法读取：\r\n"_gbk + path + "\r\n"_gbk + list.refusal, kIconError);
        }
    }
    model_.SetCaption(ParticipantBox(), text);
}

void ParticipantFiles::Import() {
    const ControlRef dialog = ListDialog();
    if (!services_.OpenFileDialog(dialog)) {
        return;
    }
    std::string path = model_.At(dialog).fileName;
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
    if (file.status == ReadStatus::Unreadable) {
        services_.MessageBox("无法读取该文件（没有读取权限，或读取时出错）。名单没有改动。"_gbk,
                             kIconError);
        return;
    }
    // A file that vanished after it was chosen (a USB stick pulled out) is no empty list.
    if (file.status == ReadStatus::Missing) {
        services_.MessageBox(
            "找不到文件 "_gbk + path + "（可能已被移动或删除）。名单没有改动。"_gbk, kIconError);
        return;
    }
    ImportedList list = ImportList(file.bytes, path);
    // A refused file changes nothing: neither the list, nor the remembered path, nor a copy.
    if (!list.ok) {
        services_.MessageBox(list.refusal, kIconError);
        return;
    }
    std::string changes = std::move(list.changes);
    std::vector<std::string> lines = SplitLines(list.text);
    if (AskAboutRepeats(services_, lines, list.rows)) {
        const std::size_t before = lines.size();
        if (!list.rows.empty()) {
            // The rows of the lines that stay.
            std::vector<bool> repeat(lines.size(), false);
            for (const auto& [line, earlier] : RepeatedLines(lines)) {
                repeat[static_cast<std::size_t>(line - 1)] = true;
            }
            std::vector<int> rows;
            for (std::size_t i = 0; i < lines.size() && i < list.rows.size(); ++i) {
                if (!repeat[i]) {
                    rows.push_back(list.rows[i]);
                }
            }
            list.rows = std::move(rows);
        }
        lines = WithoutRepeats(lines);
        list.text.clear();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            list.text += (i > 0 ? "\r\n" : "") + lines[i];
        }
        changes += "已删去完全重复的 "_gbk +
                   NumberToText(static_cast<long long>(before - lines.size())) + " 行。\r\n"_gbk;
    }
    const bool renumber = AskAboutList(services_, lines, false, list.rows) == ListChoice::Renumber;
    if (renumber) {
        list.text = Renumber(lines);
        changes += "已自动编号。\r\n"_gbk;
    }

    // The operator's file stays as it is; a list that is not its bytes is kept apart.
    std::string kept;
    if (file.ok() && list.text != file.bytes) {
        const std::string copy = settings_.ImportedListFile();
        if (WriteWholeFile(copy, list.text)) {
            kept = "整理后的名单保存在 "_gbk + copy +
                   "，以后的保存和下次启动都用它；原文件没有改动。"_gbk;
        } else {
            kept = "整理后的名单无法保存到 "_gbk + copy +
                   "，本次可以照常抽奖，但下次启动需要重新导入。"_gbk;
            path.clear();
        }
        if (!path.empty()) {
            path = copy;
        }
    }
    model_.SetCaption(ParticipantBox(), list.text);
    if (!renumber) {
        session_.TakeLines(std::move(lines));
    }
    model_.SetCaption(ListPathLabel(), path.empty() ? "抽奖路径"_gbk : path);
    TellImported(changes, kept);
    settings_.Write("lujing", path);
    const std::string count = NumberToText(
        static_cast<long long>(session_.Lines(model_.Caption(ParticipantBox())).size()));
    model_.SetCaption(ParticipantCount(), count);
    // The settings file's count follows the list, not only the next 确认.
    settings_.WriteTitle("People", count);
}

void ParticipantFiles::TellImported(const std::string& changes, const std::string& kept) {
    const auto& lines = session_.Lines(model_.Caption(ParticipantBox()));
    // A short list is there to read in the box; a long one, or one the import changed, is
    // worth a look before the draw.
    if (lines.empty() || (lines.size() <= 10 && changes.empty() && kept.empty())) {
        return;
    }
    std::string text = "已导入名单：共 "_gbk + NumberToText(static_cast<long long>(lines.size())) +
                       " 人\r\n第一位："_gbk + ShownLine(lines.front()) + "\r\n最后一位："_gbk +
                       ShownLine(lines.back());
    if (!changes.empty()) {
        text += "\r\n\r\n导入时做了这些整理："_gbk;
        for (const std::string& line : SplitLines(changes)) {
            text += "\r\n· "_gbk + line;
        }
    }
    if (!kept.empty()) {
        text += "\r\n\r\n" + kept;
    }
    services_.MessageBox(text, kIconInformation, "请核对信息"_gbk);
}

void ParticipantFiles::Save() {
    const std::string path = model_.Caption(ListPathLabel());
    if (path == "抽奖路径"_gbk) {
        services_.MessageBox("先导入抽奖人数txt"_gbk);
        return;
    }
    if (!WriteWholeFile(path, model_.Caption(ParticipantBox()))) {
        services_.MessageBox("写出数据失败"_gbk, kIconError);
        return;
    }
    const ControlRef button = SaveListButton();
    model_.SetCaption(button, "保存成功"_gbk);
    services_.Delay(500);
    model_.SetCaption(button, "保存txt抽奖人"_gbk);
    ShowCount();
}

void ParticipantFiles::ShowCount() {
    const auto& lines = session_.Lines(model_.Caption(ParticipantBox()));
    if (lines.size() > 10) {
        ShowRosterSummary(services_, lines);
    }
    model_.SetCaption(ParticipantCount(), NumberToText(static_cast<long long>(lines.size())));
}

}  // namespace lottery
