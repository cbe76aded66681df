#include "launcher/core/store_files.h"

#include "base/numbers.h"
#include "base/profile_index.h"
#include "platform/profile_file.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

namespace {

constexpr const char* kCountSection = "data1";
constexpr const char* kValueSection = "data2";

std::string numbered(const char* key, std::int32_t number) {
    return key + std::to_string(number);
}

// A hand-edited count can mean no more entries than the file has lines, plus this many
// empty ones at its end (a count raised by hand a little past the keys keeps the empty items
// of the Part). A count past that is taken as damaged, count=2000000000 in a small file say,
// which would build that many empty entries until memory runs out: it is cut to the
// highest entry that the file holds keys for within that bound.
constexpr std::int64_t kCountSlack = 100;

// The "count" of section "data1" of a file's text ("0" when missing).
std::int32_t readCount(std::string_view text) {
    std::optional<std::string> count;
    base::ForEachProfileKey(text, kCountSection,
                            [&](std::string_view name, std::string_view value) {
                                if (!count && base::profile::NamesEqual(name, "count"))
                                    count = std::string(value);
                            });
    return base::ReadNumber(count.value_or("0"));
}

// A key of section "data2" as the save names it: a field of fields and a number from 1 in
// decimal without leading zeros (what the lookup of field + number would find).
struct NumberedKey {
    std::size_t field;
    std::int32_t number;
};
std::optional<NumberedKey> parseNumberedKey(std::string_view name,
                                            std::span<const std::string_view> fields) {
    const std::size_t digits = name.find_last_not_of("0123456789") + 1;
    const std::string_view number = name.substr(digits);
    constexpr std::size_t kMaxDigits = 10;
    if (number.empty() || number.front() == '0' || number.size() > kMaxDigits)
        return std::nullopt;
    std::int64_t value = 0;
    std::from_chars(number.data(), number.data() + number.size(), value);
    if (value > INT32_MAX)
        return std::nullopt;
    for (std::size_t field = 0; field < fields.size(); ++field) {
        if (base::profile::NamesEqual(name.substr(0, digits), fields[field]))
            return NumberedKey{field, static_cast<std::int32_t>(value)};
    }
    return std::nullopt;
}

// The entries of a data file: for each number from 1 to the believed count, the first value
// of each field in section "data2" ("" when missing), with a mark of the fields found.
template <typename Entry>
struct NumberedEntries {
    std::vector<Entry> entries;
    std::vector<std::uint8_t> found;  // bit f: field f was read
};

// Reads the numbered keys of a text for count entries; set(entry, field, value) takes each
// first value.
template <typename Entry, typename Set>
NumberedEntries<Entry> readNumberedEntries(std::string_view text, std::int32_t count,
                                           std::span<const std::string_view> fields, Set set) {
    const std::int64_t bound =
        static_cast<std::int64_t>(base::CountProfileLines(text)) + kCountSlack;
    const bool believed = count <= bound;
    NumberedEntries<Entry> read;
    if (believed && count > 0) {
        read.entries.resize(static_cast<std::size_t>(count));
        read.found.resize(static_cast<std::size_t>(count));
    }
    const std::int64_t last = believed ? count : bound;
    base::ForEachProfileKey(
        text, kValueSection, [&](std::string_view name, std::string_view value) {
            const auto key = parseNumberedKey(name, fields);
            if (!key || key->number > last)
                return;
            const auto at = static_cast<std::size_t>(key->number - 1);
            if (at >= read.entries.size()) {  // a damaged count: entries as far as keys go
                read.entries.resize(at + 1);
                read.found.resize(at + 1);
            }
            const auto bit = static_cast<std::uint8_t>(1u << key->field);
            if (read.found[at] & bit)
                return;  // the first of two equal keys counts
            read.found[at] |= bit;
            set(read.entries[at], key->field, value);
        });
    return read;
}

constexpr std::string_view kItemFields[] = {"name", "path", "cmd", "script", "ico", "index"};
enum ItemField : std::size_t { kName, kPath, kCmd, kScript, kIco, kIndex };

// The items of an item file's text: "-1" for a missing index, the path for an empty icon file.
std::vector<LaunchItem> readItems(std::string_view text, std::int32_t count) {
    NumberedEntries<LaunchItem> read = readNumberedEntries<LaunchItem>(
        text, count, kItemFields, [](LaunchItem& item, std::size_t field, std::string_view value) {
            std::string* const texts[] = {&item.Name, &item.Path, &item.Cmd, &item.Script,
                                          &item.Ico};
            if (field == kIndex)
                item.Index = base::ReadNumber(value);
            else
                texts[field]->assign(value);
        });
    for (std::size_t at = 0; at < read.entries.size(); ++at) {
        LaunchItem& item = read.entries[at];
        if (!(read.found[at] & (1u << kIndex)))
            item.Index = -1;
        if (item.Ico.empty())
            item.Ico = item.Path;
    }
    return std::move(read.entries);
}

// The category names of the category file's text.
std::vector<std::string> readCategoryNames(std::string_view text, std::int32_t count) {
    constexpr std::string_view kNameField[] = {"name"};
    return readNumberedEntries<std::string>(
               text, count, kNameField,
               [](std::string& name, std::size_t, std::string_view value) { name.assign(value); })
        .entries;
}

void writeItem(base::ProfileWriter& writer, ItemTable& table, std::int32_t slot, std::int32_t j) {
    const std::size_t i = static_cast<std::size_t>(slot - 1);
    writer.Set(kValueSection, numbered("name", j), table.Names[i]);
    writer.Set(kValueSection, numbered("path", j), table.Paths[i]);
    writer.Set(kValueSection, numbered("cmd", j), table.Cmds[i]);
    writer.Set(kValueSection, numbered("script", j), table.Scripts[i]);
    if (table.Indexes[i] <= 0 && table.Icos[i] == table.Paths[i])
        table.Icos[i].clear();
    writer.Set(kValueSection, numbered("ico", j), table.Icos[i]);
    writer.Set(kValueSection, numbered("index", j), std::to_string(table.Indexes[i]));
}

}  // namespace

StoreLoad::StoreLoad(Store& store, std::string dataFolder)
    : store_(store), dataFolder_(std::move(dataFolder)) {
    const std::string text = readDataFile(kCategoryFileName);
    const std::int32_t count = readCount(text);
    categoryNames_ = readCategoryNames(text, count);
    count_ = static_cast<std::int32_t>(categoryNames_.size());
    store_ = Store();
}

std::string StoreLoad::readDataFile(const std::string& name) {
    const std::string path = InFolder(dataFolder_, name);
    platform::ProfileText read = platform::ReadProfileText(path);
    if (read.failure != platform::FileRead::Failure::None &&
        read.failure != platform::FileRead::Failure::Missing)
        unreadable_.push_back(path);
    return std::move(read.text);
}

void StoreLoad::ReadCategory(std::int32_t n, const std::function<void()>& afterEachItem) {
    const std::int32_t slot =
        store_.AddCategory(std::move(categoryNames_[static_cast<std::size_t>(n - 1)]));
    const std::string text = readDataFile(ItemFileName(n));
    const std::int32_t count = readCount(text);
    ItemTable& table = store_.ItemsOf(slot);
    for (LaunchItem& item : readItems(text, count)) {
        table.Rows.push_back(table.AppendSlot(std::move(item)));
        if (afterEachItem)
            afterEachItem();
    }
    store_.Categories.ItemCounts[static_cast<std::size_t>(slot - 1)] =
        count > 0 ? static_cast<std::int32_t>(table.Rows.size()) : count;
}

std::string UnreadableFilesText(const std::vector<std::string>& paths) {
    std::string text = "无法读取数据文件：\n";
    for (const std::string& path : paths)
        text += path + "\n";
    return text + "本次运行不会保存分类和项目，这些文件保持原样。";
}

std::string CategoryFileBytes(const Store& store) {
    base::ProfileWriter writer;
    writer.Set(kCountSection, "count", std::to_string(store.Categories.Count()));
    for (std::int32_t row = 0; row < store.Categories.Count(); ++row) {
        const std::int32_t slot = store.Categories.SlotAt(row);
        writer.Set(kValueSection, numbered("name", row + 1),
                   store.Categories.Names[static_cast<std::size_t>(slot - 1)]);
    }
    return writer.Bytes();
}

std::string ItemFileBytes(Store& store, std::int32_t categorySlot) {
    ItemTable& table = store.ItemsOf(categorySlot);
    base::ProfileWriter writer;
    const auto rowCount = static_cast<std::int32_t>(table.Rows.size());
    writer.Set(kCountSection, "count", std::to_string(rowCount));
    for (std::int32_t row = 0; row < rowCount; ++row)
        writeItem(writer, table, table.SlotAt(row), row + 1);
    return writer.Bytes();
}

std::vector<DataFile> StoreFiles(Store& store, std::string settingsFileBytes) {
    std::vector<DataFile> files;
    files.push_back({kSettingsFileName, std::move(settingsFileBytes)});
    files.push_back({kCategoryFileName, CategoryFileBytes(store)});
    for (std::int32_t row = 0; row < store.Categories.Count(); ++row)
        files.push_back(
            {ItemFileName(row + 1), ItemFileBytes(store, store.Categories.SlotAt(row))});
    return files;
}
