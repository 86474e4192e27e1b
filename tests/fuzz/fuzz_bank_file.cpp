// Random bytes as a statement bank file: whatever they hold, the bank's every
// name and text is valid UTF-8, and a statement prepared from it too.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/text.h"
#include "editor/banks.h"

static void MustBeValid(const std::string& text)
{
    if (qv::ValidUtf8(text) != text)
        std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    qv::banks::Bank bank;
    if (!qv::banks::ParseBank(bytes, bank))
        return 0;
    for (const qv::banks::Tab& tab : bank.tabs) {
        MustBeValid(tab.name);
        for (const qv::banks::Group& group : tab.groups) {
            MustBeValid(group.name);
            MustBeValid(group.description);
            for (const qv::banks::Item& item : group.items) {
                MustBeValid(item.text);
                MustBeValid(qv::banks::PrepareStatement(item.text, "Science", true));
            }
        }
    }
    qv::banks::NameFromFile(qv::ValidUtf8(bytes.substr(0, 64)), bank);
    MustBeValid(bank.name);
    return 0;
}
