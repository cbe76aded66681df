// The .lnk reader on any file: the layout check, whose rebuilt link must pass the check
// again, and the whole reading through liblnk of what the check lets through.

#include <span>
#include <string>

#include "fuzz_support.h"
#include "memory_file.h"
#include "platform/linux/lnk_layout.h"
#include "platform/shortcut.h"

namespace {

platform::ByteView ViewOf(std::string_view bytes) {
    return platform::ByteView(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::MemoryFile file;
    const auto checked = platform::CheckLinkLayout(platform::ByteView(std::span(data, size)));
    if (checked) {
        const auto again = platform::CheckLinkLayout(ViewOf(checked->bytes));
        fuzz::Require(again && again->bytes == checked->bytes,
                      "a rebuilt link passes the check unchanged");
    }
    platform::ShortcutInfo info;
    const bool read = platform::ResolveShortcut(file.Hold(data, size), info);
    fuzz::Require(!read || checked, "only a link that passes the check is read");
    return 0;
}
