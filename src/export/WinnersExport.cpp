#include "export/WinnersExport.h"

#include <map>
#include <vector>

#include "designs/Controls.h"
#include "engine/DrawCheck.h"
#include "platform/Files.h"
#include "platform/Gbk.h"
#include "platform/Text.h"

namespace lottery {

namespace {

const char* const kFiveBlanks = "     ";
const char* const kFourBlanks = "    ";
// Winners on one line of a programme's prize, as the designed board rows them.
constexpr int kPerLine = 5;

struct BoardPrize {
    Prize prize;
    const char* name;  // UTF-8
    int slots;
};
// The designed board's order, which both files keep.
const BoardPrize kBoardPrizes[] = {{Prize::Special, "特等奖", 1},
                                   {Prize::First, "一等奖", 5},
                                   {Prize::Second, "二等奖", 10},
                                   {Prize::Third, "三等奖", 20}};

// The file's lines with CRLF between them and none after the last.
std::string JoinedLines(const std::vector<std::string>& lines) {
    std::string text = lines.front();
    for (std::size_t i = 1; i < lines.size(); ++i) {
        text += "\r\n" + lines[i];
    }
    return text;
}

}  // namespace

std::vector<WinnersExport::FilePrize> WinnersExport::ExtraPrizes() const {
    std::vector<FilePrize> prizes;
    for (auto prize = session_.extras.rbegin(); prize != session_.extras.rend(); ++prize) {
        FilePrize p{prize->name + "（加抽）"_gbk, prize->count, {}};
        for (int k = 1; k <= p.count; ++k) {
            p.keys.push_back(ProgrammeSlot(*prize, k));
        }
        prizes.push_back(std::move(p));
    }
    return prizes;
}

std::vector<WinnersExport::FilePrize> WinnersExport::Prizes() const {
    // Prizes added on the night first, the latest at the top.
    std::vector<FilePrize> prizes = ExtraPrizes();
    if (session_.OnClassicBoard()) {
        for (const BoardPrize& prize : kBoardPrizes) {
            FilePrize p{Utf8ToGbk(prize.name), prize.slots, {}};
            for (int k = 1; k <= p.count; ++k) {
                p.keys.push_back(BoardSlot(prize.prize, k).control);
            }
            prizes.push_back(std::move(p));
        }
        return prizes;
    }
    // A programme is drawn in its order and ends with its top prize; the files start from
    // the top prize, as the designed board does.
    const PrizeProgramme programme = session_.Programme();
    for (auto prize = programme.rbegin(); prize != programme.rend(); ++prize) {
        FilePrize p{prize->name, prize->count, {}};
        for (int k = 1; k <= p.count; ++k) {
            p.keys.push_back(ProgrammeSlot(*prize, k));
        }
        prizes.push_back(std::move(p));
    }
    return prizes;
}

std::vector<WinnerRow> WinnersExport::Winners() const {
    // The latest pick or redraw of each slot in this draw, for its time; a reset empties the
    // board, and what came before it does not count.
    std::map<std::string, const JournalRecord*> latest;
    const std::vector<JournalRecord> records =
        session_.board.empty() ? std::vector<JournalRecord>() : journal_.Read();
    for (const JournalRecord& r : records) {
        if (r.draw != session_.draw) {
            continue;
        }
        if (r.kind == RecordKind::Reset) {
            latest.clear();
        } else if ((r.kind == RecordKind::Pick || r.kind == RecordKind::Redraw ||
                    r.kind == RecordKind::Extra) &&
                   !r.slot.empty()) {
            latest[r.slot] = &r;
        }
    }
    std::vector<WinnerRow> rows;
    for (const FilePrize& prize : Prizes()) {
        for (std::size_t place = 0; place < prize.keys.size(); ++place) {
            const std::string& slot = prize.keys[place];
            const Winner* held = session_.WinnerAt(slot);
            if (held == nullptr) {
                continue;
            }
            WinnerRow row;
            row.prize = prize.name;
            row.number = static_cast<int>(place) + 1;
            row.ticket = held->ticket;
            row.name = session_.NameOf(row.ticket);
            if (row.ticket >= 1 && row.ticket <= static_cast<int>(session_.people.size())) {
                row.fields = session_.people[static_cast<std::size_t>(row.ticket - 1)].Columns();
            }
            // A journal that missed this winner (it could not be written) gives no time
            // rather than the time of someone else.
            const auto record = latest.find(slot);
            if (record != latest.end() && record->second->ticket == row.ticket) {
                row.time = record->second->time;
            }
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

std::string WinnersExport::ProgrammeText() const {
    std::vector<std::string> lines = {model_.Caption(WinnersTitle())};
    for (const FilePrize& prize : Prizes()) {
        AppendPrize(lines, prize);
    }
    return JoinedLines(lines);
}

void WinnersExport::AppendPrize(std::vector<std::string>& lines, const FilePrize& prize) const {
    lines.insert(lines.end(), {"", "", prize.name + CountInWords(prize.count) + "名"_gbk});
    // Only the places drawn, in order, five to a line like the designed board's rows.
    int drawn = 0;
    for (const std::string& slot : prize.keys) {
        const Winner* held = session_.WinnerAt(slot);
        if (held == nullptr) {
            continue;
        }
        if (drawn == 0) {
            lines.emplace_back();
        }
        if (drawn % kPerLine == 0) {
            lines.push_back(held->shown);
        } else {
            lines.back() += kFiveBlanks + held->shown;
        }
        ++drawn;
    }
}

std::string WinnersExport::BoardText() const {
    if (!session_.OnClassicBoard()) {
        return ProgrammeText();
    }
    // A winner as the hall saw it; an empty slot as the board shows it.
    auto shown = [this](const ControlRef& slot) {
        const Winner* held = session_.WinnerAt(slot.control);
        return held != nullptr ? held->shown : model_.Caption(slot);
    };
    auto slot = [&](Prize prize, int k) { return shown(BoardSlot(prize, k)); };
    // Five neighbouring slots from `first` on, five blanks between them.
    auto row = [&](Prize prize, int first) {
        std::string line = slot(prize, first);
        for (int k = first + 1; k < first + 5; ++k) {
            line += kFiveBlanks + slot(prize, k);
        }
        return line;
    };
    // This row alone narrows its first two joiners to four blanks.
    const std::string thirdRowTwo = slot(Prize::Third, 6) + kFourBlanks + slot(Prize::Third, 7) +
                                    kFourBlanks + slot(Prize::Third, 8) + kFiveBlanks +
                                    slot(Prize::Third, 9) + kFiveBlanks + slot(Prize::Third, 10);

    const std::vector<std::string> lines = {
        model_.Caption(WinnersTitle()),
        "",
        "",
        "特等奖一名"_gbk,
        "",
        shown(SpecialPrizeSlot()),
        "",
        "",
        "一等奖五名"_gbk,
        "",
        row(Prize::First, 1),
        "",
        "",
        "二等奖十名"_gbk,
        "",
        row(Prize::Second, 1),
        row(Prize::Second, 6),
        "",
        "",
        "三等奖二十名"_gbk,
        "",
        row(Prize::Third, 1),
        thirdRowTwo,
        row(Prize::Third, 11),
        row(Prize::Third, 16),
    };
    // Prizes added on the night follow the designed board's.
    std::vector<std::string> all = lines;
    for (const FilePrize& prize : ExtraPrizes()) {
        AppendPrize(all, prize);
    }
    return JoinedLines(all);
}

std::string WinnersExport::StageShot() {
    // The top bar is open when its 保  存 was pressed: it is no part of what the hall saw.
    const ControlRef bar = TopBar();
    const bool open = model_.Visible(bar);
    if (open) {
        model_.SetVisible(bar, false);
    }
    std::string picture = services_.Screenshot(kMainWindow);
    if (open) {
        model_.SetVisible(bar, true);
    }
    return picture;
}

std::vector<std::string> WinnersExport::PageShots() {
    const std::size_t shown = board_.Page();
    std::vector<std::string> shots;
    for (std::size_t page = 0; page < board_.Pages(); ++page) {
        if (board_.Pages() > 1) {
            board_.ShowPage(page);
        }
        shots.push_back(StageShot());
    }
    if (board_.Pages() > 1) {
        board_.ShowPage(shown);
    }
    return shots;
}

std::string WinnersExport::PlanPath(Services& services) {
    return JoinPath(JoinPath(services.RunDirectory(), "date"), "保存中.dat"_gbk);
}

void WinnersExport::FinishSaving(Services& services) {
    FinishTogether(PlanPath(services));
}

void WinnersExport::Save() {
    // The board is taken before the dialog opens: a press may go on filling it meanwhile.
    const std::string text = BoardText();
    const std::vector<WinnerRow> winners = Winners();
    // The pictures too: they must show the board the text file holds, every page of it.
    const std::vector<std::string> pictures = PageShots();
    const std::string certificate =
        session_.draw > 0 ? DrawCertificate(journal_.Read(), session_.draw, session_.people)
                          : std::string();
    const ControlRef dialog = WinnersFileDialog();
    if (!services_.OpenFileDialog(dialog)) {
        return;
    }
    model_.SetCurrentPage(BoardTabs(), 0);
    const std::string name = model_.At(dialog).fileName;
    const std::string textFile = name + ".txt";
    // Every file is written beside its place first and all are put in place together: a
    // crash leaves the old files or the new ones, never some of each.
    int error = 0;
    std::vector<PendingFile> written;
    const std::optional<PendingFile> textWritten = WritePending(textFile, text, &error);
    if (!textWritten) {
        services_.MessageBox("写出数据失败：无法写入 "_gbk + textFile + "（"_gbk +
                                 WriteFailureReason(error) + "）。\r\n原有的文件都没有改动。"_gbk,
                             kIconError);
        return;
    }
    written.push_back(*textWritten);
    // Each file that could not be written is named, and so is an older file of its name
    // left beside the new text file: nobody may take it for this save's.
    std::string failures;
    const auto failed = [&failures](const char* what, const std::string& path,
                                    const std::string& why) {
        failures += "\r\n"_gbk + Utf8ToGbk(what) + " " + path + "："_gbk + why;
        if (FileExists(path)) {
            failures += "（同名的旧文件还在，那是以前保存的，不是这次的结果）"_gbk;
        }
    };
    const auto add = [&](const char* what, const std::string& path,
                         const std::optional<PendingFile>& file) {
        if (file) {
            written.push_back(*file);
        } else {
            failed(what, path, WriteFailureReason(error));
        }
    };
    for (std::size_t page = 0; page < pictures.size(); ++page) {
        const std::string pictureFile = name + std::to_string(page + 1) + ".bmp";
        // A failed screenshot must not replace an earlier picture with an empty file.
        if (pictures[page].empty()) {
            failed("截图", pictureFile, "无法截取屏幕"_gbk);
        } else {
            add("截图", pictureFile, WritePending(pictureFile, pictures[page], &error));
        }
    }
    // Pictures of pages an earlier save of this name had beyond this board's go with it.
    std::vector<std::string> stale;
    for (std::size_t page = pictures.size() + 1;
         page <= kMaxStalePages && FileExists(name + std::to_string(page) + ".bmp"); ++page) {
        stale.push_back(name + std::to_string(page) + ".bmp");
    }
    const std::string title = model_.Caption(WinnersTitle());
    const std::string workbookFile = name + ".xlsx";
    add("表格", workbookFile,
        PendingWinnersWorkbook(workbookFile, winners, title, services_.LocalTime(), &error));
    // What lets a guest check the draw, beside the winners.
    const std::string certificateFile = name + "-核验证书.txt"_gbk;
    if (!certificate.empty()) {
        add("核验证书", certificateFile, WritePending(certificateFile, certificate, &error));
    }
    if (!CommitTogether(written, stale, PlanPath(services_), &error)) {
        services_.MessageBox("写出数据失败：无法写入 "_gbk + PlanPath(services_) + "（"_gbk +
                                 WriteFailureReason(error) + "）。\r\n原有的文件都没有改动。"_gbk,
                             kIconError);
        return;
    }
    if (!failures.empty()) {
        services_.MessageBox(
            "写出数据失败："_gbk + failures + "\r\n\r\n名单文本已保存在 "_gbk + textFile + "。"_gbk,
            kIconError);
        return;
    }
    services_.MessageBox(
        title + "\r\n位于"_gbk + textFile + "\r\n表格位于"_gbk + workbookFile +
            (certificate.empty() ? std::string() : "\r\n核验证书位于"_gbk + certificateFile),
        kIconInformation);
}

}  // namespace lottery
