// Participant files of every kind the import reads: any bytes give either a list of GBK
// lines with CRLF ends, someone on it, or a refusal with its reason; never both and never a
// crash.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "Check.h"
#include "lists/ListImport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    static const char* const kNames[] = {"名单.txt", "名单.csv", "名单.CSV", "名单.xlsx", "名单"};
    const char* name = in.PickValueInArray(kNames);
    const std::string bytes = in.ConsumeRemainingBytesAsString();

    const lottery::ImportedList list = lottery::ImportList(bytes, name);
    CHECK(list.ok != !list.refusal.empty());
    if (!list.ok) {
        CHECK(list.text.empty());
        return 0;
    }
    CHECK(!list.nobody && !list.text.empty());
    for (std::size_t i = 0; i < list.text.size(); ++i) {
        const char c = list.text[i];
        CHECK(c != '\0');
        if (c == '\r') {
            CHECK(i + 1 < list.text.size() && list.text[i + 1] == '\n');
        }
        if (c == '\n') {
            CHECK(i > 0 && list.text[i - 1] == '\r');
        }
    }
    // The same bytes give the same list.
    const lottery::ImportedList again = lottery::ImportList(bytes, name);
    CHECK(again.text == list.text && again.changes == list.changes);
    return 0;
}
