/*
 * Puts a list's size, its first line and its last line into one message box for the operator to
 * check.
 */
#include "engine/Roster.h"

#include "platform/Gbk.h"
#include "platform/Text.h"

namespace lottery {

void ShowRosterSummary(Services& services, const std::vector<std::string>& lines,
                       std::string_view word) {
    const std::string w(word);
    // Only the fixed words pass through Utf8ToGbk; the lines themselves are added as they stand.
    services.MessageBox(Utf8ToGbk(w + "人数一共为:") +
                            NumberToText(static_cast<long long>(lines.size())) +
                            Utf8ToGbk("---开始" + w + "人为:") + lines.front() +
                            Utf8ToGbk("---结束" + w + "人为:") + lines.back(),
                        kIconNone, "请核对信息"_gbk);
}

}  // namespace lottery
