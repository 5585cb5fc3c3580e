#include "engine/Roster.h"

#include "platform/Gbk.h"
#include "platform/Text.h"

namespace lottery {

void ShowRosterSummary(Services& services, const std::vector<std::string>& lines) {
    services.MessageBox("抽奖人数一共为:"_gbk + NumberToText(static_cast<long long>(lines.size())) +
                            "---开始抽奖人为:"_gbk + lines.front() + "---结束抽奖人为:"_gbk +
                            lines.back(),
                        kIconNone, "请核对信息"_gbk);
}

}  // namespace lottery
