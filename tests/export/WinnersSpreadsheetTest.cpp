/*
 * Tests the winners spreadsheet by running real draws through the harness and reading the saved
 * workbook back. The fixture starts the program with every message and question answered. Draw
 * resets the board, sets mode and plan, loads a roster and presses start. Save answers the save
 * dialog, clicks save and parses the .xlsx. Each test then checks the rows against the roster's
 * names, the board's text, the journal's pick and redraw times and the sheet XML's cell types. It
 * also covers partial draws, a redraw and saves whose spreadsheet cannot be written.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "designs/Controls.h"
#include "engine/DrawSession.h"
#include "journal/Journal.h"
#include "lists/Spreadsheet.h"
#include "platform/Gbk.h"
#include "platform/Text.h"
#include "support/Harness.h"

namespace lottery {
namespace {

using testing::Harness;

// Expected first row: prize, serial number, ticket number, name and draw time.
const std::vector<std::string> kHeader = {"奖项", "序号", "票号", "姓名", "抽取时间"};

// The name on each ticket's own line of the list: "12陈一木甲12" gives 陈一木甲 (UTF-8).
std::vector<std::string> ListNames(int n) {
    std::vector<std::string> names;
    for (const std::string& line : Split(testing::Roster(n), "\r\n")) {
        // Cutting the digit runs at both ends leaves the GBK name bytes, converted to UTF-8 to
        // compare with spreadsheet cells; element i belongs to ticket i+1.
        const std::size_t first = line.find_first_not_of("0123456789");
        const std::size_t last = line.find_last_not_of("0123456789");
        names.push_back(GbkToUtf8(line.substr(first, last - first + 1)));
    }
    return names;
}

// The XML of the workbook's only sheet, to see how its cells are typed.
std::string SheetXml(const std::string& workbook) {
    zip_error_t error;
    zip_error_init(&error);
    // The buffer is not freed by libzip (last flag 0), so the workbook string must outlive the
    // archive.
    zip_source_t* source = zip_source_buffer_create(workbook.data(), workbook.size(), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    std::string xml;
    if (archive == nullptr) {
        // libzip takes over the source only when the open succeeds, so a failed open must free it
        // here.
        zip_source_free(source);
    } else if (zip_file_t* file = zip_fopen(archive, "xl/worksheets/sheet1.xml", 0)) {
        char buffer[4096];
        // zip_fread returns 0 at the end and -1 on error; either stops the loop, and a missing
        // sheet yields an empty string that fails the cell count.
        for (zip_int64_t n; (n = zip_fread(file, buffer, sizeof buffer)) > 0;) {
            xml.append(buffer, static_cast<std::size_t>(n));
        }
        zip_fclose(file);
    }
    if (archive != nullptr) {
        // Closing the archive also releases the source it took over.
        zip_close(archive);
    }
    zip_error_fini(&error);
    return xml;
}

class WinnersSpreadsheet : public ::testing::Test {
  protected:
    void SetUp() override {
        h.Start();
        h.SetText(WinnersTitle(), "2017年获奖名单");
        h.services.AnswerAllMessages(true);
        h.services.AnswerAllQuestions(0);  // resets and redraws are confirmed
    }
    DrawSession& state() { return h.program->Session(); }
    // A fresh draw, pressed `presses` times or, with none given, to its end.
    void Draw(DisplayMode mode, PrizePlan plan, int participants,
              std::optional<int> presses = std::nullopt) {
        h.Click(ResetButton());
        state().mode = mode;
        state().plan = plan;
        h.model.SetCaption(ParticipantBox(), testing::Roster(participants));
        // With a press count, exactly that many presses; without one, presses until stage 8, the
        // end of the draw. A failed ASSERT here returns only from Draw, so callers keep running on
        // a partial draw.
        for (int press = 0; presses ? press < *presses : state().stage < 8; ++press) {
            ASSERT_TRUE(h.Click(StartButton()));
        }
    }
    std::string Path(const std::string& utf8Name) const {
        // The dialog answer is handed over as GBK bytes, while Exists builds its path from UTF-8
        // with u8path.
        return h.dir.path() + "/" + Utf8ToGbk(utf8Name);
    }
    bool Exists(const std::string& utf8Name) const {
        return std::filesystem::exists(std::filesystem::path(h.dir.path()) /
                                       std::filesystem::u8path(utf8Name));
    }
    // Saves as 获奖名单 and reads the spreadsheet back.
    Table Save() {
        // The dialog answer is queued before the click that opens it; the name has no extension,
        // and the program adds .xlsx.
        h.services.AnswerDialog(Path("获奖名单"));
        h.Click(SaveButton());
        const std::optional<Table> table = ReadXlsx(h.dir.Read("获奖名单.xlsx"));
        EXPECT_TRUE(table.has_value()) << "no readable 获奖名单.xlsx";
        // An unreadable file gives an empty table, so the callers' size asserts fail instead of
        // indexing past the end.
        return table.value_or(Table{});
    }
    // When the journal says each slot of this draw got its winner: slot, ticket and time.
    std::map<std::string, std::pair<int, std::string>> JournalTimes() {
        std::map<std::string, std::pair<int, std::string>> times;
        // Only records of the current draw count, since the journal holds earlier draws too. A
        // later redraw overwrites the slot's pick, and picks without a slot are skipped.
        for (const JournalRecord& r : Journal(h.services).Read()) {
            if (r.draw == state().draw &&
                (r.kind == RecordKind::Pick || r.kind == RecordKind::Redraw) && !r.slot.empty()) {
                times[r.slot] = {r.ticket, r.time};
            }
        }
        return times;
    }
    Harness h;
};

struct PrizeRows {
    const char* name;
    int slots;
};
// Board order, highest prize first, matches the row order: 1+5+10+20 = 36 winners, 37 rows with
// the header.
const PrizeRows kBoard[] = {{"特等奖", 1}, {"一等奖", 5}, {"二等奖", 10}, {"三等奖", 20}};

TEST_F(WinnersSpreadsheet, AFullDrawListsEveryWinnerWithTheNameOfTheirLineInEitherMode) {
    const std::vector<std::string> names = ListNames(40);
    for (DisplayMode mode : {DisplayMode::Name, DisplayMode::Number}) {
        SCOPED_TRACE(mode == DisplayMode::Name ? "name mode" : "number mode");
        // Forty tickets are picked over the whole draw, but only 36 have a slot and are listed.
        Draw(mode, {5, 10, 20}, 40);
        const Table table = Save();
        ASSERT_EQ(table.size(), 37u);
        EXPECT_EQ(table[0], kHeader);

        const auto journal = JournalTimes();
        std::set<std::string> tickets;
        std::size_t r = 1;
        for (const PrizeRows& prize : kBoard) {
            for (int k = 1; k <= prize.slots; ++k, ++r) {
                const std::string slot = prize.name + std::to_string(k);
                SCOPED_TRACE(slot);
                const std::vector<std::string>& row = table[r];
                ASSERT_EQ(row.size(), 5u);
                EXPECT_EQ(row[0], prize.name);
                EXPECT_EQ(row[1], std::to_string(k));
                const int ticket = static_cast<int>(TextToInteger(row[2]));
                ASSERT_TRUE(ticket >= 1 && ticket <= 40) << row[2];
                EXPECT_TRUE(tickets.insert(row[2]).second) << row[2] << " twice";
                EXPECT_EQ(row[3], names[static_cast<std::size_t>(ticket - 1)]);
                // The board slot shows the name in name mode and the ticket number in number mode.
                EXPECT_EQ(h.Text(Main(slot.c_str())), mode == DisplayMode::Name ? row[3] : row[2]);
                EXPECT_EQ(row[4], GbkToUtf8(journal.at(slot).second));
            }
        }
        // The special prize comes out last, long after the first third prizes.
        EXPECT_GT(table[1][4], table[17][4]);

        // Numbers are numbers, for sums and sorting: only the prize, the name and the time
        // are text cells.
        const std::string xml = SheetXml(h.dir.Read("获奖名单.xlsx"));
        // Captures column, row and the remaining attributes; a t attribute marks a typed text
        // cell, and a cell without one is numeric.
        const std::regex cell("<c r=\"([A-E])([0-9]+)\"([^>]*)>");
        int cells = 0;
        for (std::sregex_iterator it(xml.begin(), xml.end(), cell), end; it != end; ++it) {
            if ((*it)[2] == "1") {
                continue;  // the header
            }
            const bool text = (*it)[3].str().find(" t=\"") != std::string::npos;
            EXPECT_EQ(text, (*it)[1] == "A" || (*it)[1] == "D" || (*it)[1] == "E") << (*it)[0];
            ++cells;
        }
        // Thirty-six winner rows of five cells, with the header row skipped.
        EXPECT_EQ(cells, 36 * 5);
    }
}

// Only the slots a stage filled are listed, numbered from 1 within their prize; the stages
// not played yet are left out. (Other plans have boards of their own:
// WinnersProgrammeTest.)
TEST_F(WinnersSpreadsheet, OnlyDrawnSlotsAreListed) {
    struct Case {
        PrizePlan plan;
        std::optional<int> presses;
        std::vector<std::string> slots;  // in the order of the rows
    };
    auto range = [](const char* prize, int from, int to) {
        std::vector<std::string> slots;
        for (int k = from; k <= to; ++k) {
            slots.push_back(prize + std::to_string(k));
        }
        return slots;
    };
    auto join = [](std::vector<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (auto& part : parts) {
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    };
    // Each press fills five slots from the bottom up: 2 presses give third prizes 1-10, and 5 give
    // third 1-20 plus second 1-5, listed second prizes first.
    const Case cases[] = {
        {{5, 10, 20}, 0, {}},
        {{5, 10, 20}, 2, range("三等奖", 1, 10)},
        {{5, 10, 20}, 5, join({range("二等奖", 1, 5), range("三等奖", 1, 20)})},
        {{5, 10, 20},
         std::nullopt,
         join(
             {{"特等奖1"}, range("一等奖", 1, 5), range("二等奖", 1, 10), range("三等奖", 1, 20)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.plan.first << "/" << c.plan.second << "/"
                                          << c.plan.third << ", " << c.slots.size() << " drawn");
        // Five more participants than slots, e.g. 40 for a 5/10/20 plan.
        Draw(DisplayMode::Number, c.plan, c.plan.Total() + 5, c.presses);
        const Table table = Save();
        ASSERT_EQ(table.size(), c.slots.size() + 1);
        EXPECT_EQ(table[0], kHeader);
        std::map<std::string, int> numbers;
        for (std::size_t i = 0; i < c.slots.size(); ++i) {
            const std::vector<std::string>& row = table[i + 1];
            // All four prize names are three characters, nine UTF-8 bytes, so one prefix length
            // splits off the prize from any slot name.
            const std::string prize = c.slots[i].substr(0, std::string("三等奖").size());
            EXPECT_EQ(row.at(0), prize) << c.slots[i];
            // Counting per prize checks that the serial restarts at 1 for each prize.
            EXPECT_EQ(row.at(1), std::to_string(++numbers[prize])) << c.slots[i];
            EXPECT_EQ(row.at(2), h.Text(Main(c.slots[i].c_str()))) << c.slots[i];
        }
    }
}

TEST_F(WinnersSpreadsheet, ARedrawnSlotShowsItsNewWinnerAndTheTimeOfTheRedraw) {
    // One press fills third prizes 1-5, so the table is the header plus five rows.
    Draw(DisplayMode::Number, {5, 10, 20}, 40, 1);
    const std::string absent = h.Text(BoardSlot(Prize::Third, 2));
    // A double-click on a filled slot redraws it, confirmed by the fixture's answers.
    h.Input(BoardSlot(Prize::Third, 2), Event::DoubleClick);
    const std::string replacement = h.Text(BoardSlot(Prize::Third, 2));
    ASSERT_NE(replacement, absent);

    const Table table = Save();
    ASSERT_EQ(table.size(), 6u);
    const std::vector<std::string>& row = table[2];
    EXPECT_EQ(row.at(0), "三等奖");
    EXPECT_EQ(row.at(1), "2");
    EXPECT_EQ(row.at(2), replacement);
    EXPECT_EQ(row.at(3), ListNames(40).at(std::stoul(replacement) - 1));
    for (const auto& other : table) {
        EXPECT_NE(other.at(2), absent);
    }
    EXPECT_EQ(row.at(4), GbkToUtf8(JournalTimes().at("三等奖2").second));
    EXPECT_GT(row.at(4), table[1].at(4));  // after the press that drew the others
}

// The spreadsheet cannot replace an older one: the operator hears which file failed and that
// the older one beside the new text file is not this save's; it stays whole, with nothing
// left beside it.
TEST_F(WinnersSpreadsheet, AFailedWriteSaysSoAndLeavesAnOlderSpreadsheetUntouched) {
    // One press in name mode gives the save something to write.
    Draw(DisplayMode::Name, {5, 10, 20}, 40, 1);
    const std::filesystem::path folder(h.dir.path());
    struct Case {
        const char* name;
        void (*makeOld)(const std::filesystem::path& file);
        bool olderIsFile;
        const char* why;
    };
    const Case cases[] = {
        {"只读",
         [](const std::filesystem::path& file) {
             // Leaves only the owner's read permission, so the old workbook cannot be replaced.
             std::filesystem::permissions(file, std::filesystem::perms::owner_read);
         },
         true, "没有写入权限"},
        {"是文件夹",
         [](const std::filesystem::path& file) {
             std::filesystem::remove(file);
             // A folder now holds the spreadsheet's name, so no file can be written there.
             std::filesystem::create_directory(file);
         },
         false, "这个位置是一个文件夹"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string xlsx = std::string(c.name) + ".xlsx";
        h.dir.Write(xlsx, "older workbook");
        c.makeOld(folder / std::filesystem::u8path(xlsx));
        // Entries before the save, so that exactly three new ones can be counted after it.
        const auto before = std::distance(std::filesystem::directory_iterator(folder),
                                          std::filesystem::directory_iterator());

        // Cleared so that the single expected message belongs to this save.
        h.services.messages.clear();
        h.services.AnswerDialog(Path(c.name));
        h.Click(SaveButton());

        ASSERT_EQ(h.services.messages.size(), 1u);
        const std::string said = GbkToUtf8(h.services.messages[0].text);
        // The message names the spreadsheet's full path and the reason. For a read-only file it
        // adds that the same-named older file is an earlier save, not this one; for a folder the
        // reason ends the line.
        EXPECT_NE(said.find("表格 " + GbkToUtf8(Path(c.name)) + ".xlsx：" + c.why +
                            (c.olderIsFile ? "（同名的旧文件还在，那是以前保存的，不是这次的结果）"
                                           : "\r\n")),
                  std::string::npos)
            << said;
        EXPECT_EQ(h.services.messages[0].icon, kIconError);
        // Error icon with an empty title.
        EXPECT_EQ(h.services.messages[0].title, "");
        if (c.olderIsFile) {
            EXPECT_EQ(h.dir.Read(xlsx), "older workbook");
        } else {
            EXPECT_TRUE(std::filesystem::is_directory(folder / std::filesystem::u8path(xlsx)));
        }
        // The text file, the screenshot and the certificate are there; no temporary file is
        // left.
        EXPECT_TRUE(Exists(std::string(c.name) + ".txt"));
        EXPECT_TRUE(Exists(std::string(c.name) + "1.bmp"));
        EXPECT_TRUE(Exists(std::string(c.name) + "-核验证书.txt"));
        // The three new entries are the text file, the screenshot and the certificate, so no
        // temporary file is left behind.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                                std::filesystem::directory_iterator()),
                  before + 3);
    }
}

}  // namespace
}  // namespace lottery
