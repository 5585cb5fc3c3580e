#pragma once
// The participant list's lines: the "k name k" format, the name of each ticket, the check
// before a draw and the numbering that mends it. Lines and texts are GBK. No widgets.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace lottery {

// A line may carry the person's other columns after its name, each after a TAB and written
// "表头：值" (a full-width colon), as a spreadsheet's import writes them:
// "李娜\t工号：1003\t部门：销售部". The name part is what comes before the first TAB.
using PersonFields = std::vector<std::pair<std::string, std::string>>;  // (header, value)
std::string_view NamePart(std::string_view line);
// The columns after the name part, in order; a column written without a colon has an empty
// header. Blank columns are left out.
PersonFields FieldsOnLine(std::string_view line);
// The value of the first column whose header contains `word` (GBK); empty without one.
std::string FieldValue(const PersonFields& fields, std::string_view word);

// A line as the operator or the hall reads it in a message or a notice: each TAB shown as a
// gap of two blanks ("李娜  工号：1003  部门：销售部"). What is written to a file keeps its TABs.
std::string ShownLine(std::string_view line);

// The name of ticket k on line k: the name part without the leading and closing k when it
// has both, else the whole name part.
std::string NameOnLine(std::string_view line, int ticket);
// Names by ticket (index 0 is ticket 1), one per line.
std::vector<std::string> RosterNames(const std::vector<std::string>& lines);

// Finds a person of another list (an earlier draw's) in `lines`: by the staff number (工号)
// where both lines have one, else by the name, where every column both lines have agrees
// (the same 部门 for namesakes told apart by it). Built once for many lookups.
class PersonFinder {
  public:
    explicit PersonFinder(const std::vector<std::string>& lines);
    // The tickets of `lines` that may be the person on `line` (ticket `ticket` of its own
    // list): one when found, none when the person is not on the list, several when the
    // list cannot tell them apart.
    std::vector<int> Find(std::string_view line, int ticket) const;
    // The same for a person known only by the name the board showed.
    std::vector<int> FindName(std::string_view name) const;

  private:
    const std::vector<std::string>& lines_;
    std::unordered_map<std::string, std::vector<int>> byName_;
    std::unordered_map<std::string, std::vector<int>> byStaff_;
};

// Only blanks, tabs or full-width blanks.
bool IsBlankLine(std::string_view line);

// What stands in the way of a fair, readable draw. Line numbers are 1-based.
struct RosterProblems {
    std::vector<int> blank;
    std::vector<int> unnumbered;                   // not in the "k name k" format
    std::vector<std::pair<int, int>> misnumbered;  // (line, the number it carries)
    std::vector<std::pair<int, int>> duplicates;   // (line, earlier line of the same name)
    int lines = 0;
    int numbered = 0;  // lines in the format, whatever their number

    bool Any() const {
        return !blank.empty() || !unnumbered.empty() || !misnumbered.empty() || !duplicates.empty();
    }
    // Numbering anew mends everything but a repeated name.
    bool Mendable() const { return !blank.empty() || !unnumbered.empty() || !misnumbered.empty(); }
    // Plain names: not one line carries a number.
    bool Plain() const { return numbered == 0 && lines > static_cast<int>(blank.size()); }
};
RosterProblems CheckRoster(const std::vector<std::string>& lines);

// The problems as the operator reads them, naming the first few lines; GBK. `rows`, when
// given, is the spreadsheet's own row number of each line, the one the operator sees there.
std::string DescribeProblems(const RosterProblems& problems, const std::vector<std::string>& lines,
                             const std::vector<int>& rows = {});
// "第3行", or with rows "表格第4行" (GBK).
std::string LineText(int line, const std::vector<int>& rows = {});

// "1name1", "2name2", … with CRLF: blank lines dropped, names kept (a line already in the
// format keeps its name, any other line is the name), blanks around them trimmed; the
// columns after a name stay after it.
std::string Renumber(const std::vector<std::string>& lines);

// Lines that say again exactly what an earlier line says: the same name with the same staff
// number (工号), or, where either has none, the same text apart from the line's numbering.
// Namesakes with different staff numbers are two people. (line, earlier line), 1-based.
std::vector<std::pair<int, int>> RepeatedLines(const std::vector<std::string>& lines);
// The lines without those repeats.
std::vector<std::string> WithoutRepeats(const std::vector<std::string>& lines);

}  // namespace lottery
