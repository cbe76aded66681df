// The desktop entry reader on any file: the group's keys, their escapes and locales, the Exec
// words (which written back as an Exec value must read as the same words), and the whole
// reading of a dropped .desktop file as a launch item.

#include <string>

#include "base/desktop_entry.h"
#include "fuzz_support.h"
#include "memory_file.h"
#include "platform/shortcut.h"

namespace {

constexpr const char* kLocales[] = {"", "C", "zh_CN.UTF-8", "sr_RS@latin", "de"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::MemoryFile file;
    const auto entry = base::DesktopEntry::Parse(fuzz::AsText(data, size));
    if (entry) {
        for (const char* locale : kLocales)
            (void)entry->LocaleString("Name", locale);
        (void)entry->Boolean("Terminal");
        const base::ExecFieldValues values{"icon", "Name", "/a/b.desktop"};
        const std::string exec = base::UnescapeDesktopString(entry->String("Exec").value_or(""));
        if (const auto words = base::ExecWords(exec, values)) {
            const auto again =
                base::ExecWords(base::UnescapeDesktopString(base::ExecValue(*words)), values);
            fuzz::Require(again == words, "written Exec words read back as themselves");
        }
    }
    (void)platform::ResolveDesktopEntry(file.Hold(data, size));
    return 0;
}
