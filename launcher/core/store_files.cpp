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
    std::size_t digits = name.size();
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9')
        --digits;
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

// Reads the entries of a data file's text: for each number from 1 to the believed count,
// the first value of each field in section "data2". resize(n) makes room for entries 1 to n
// (the count, or as far as keys go when the count is damaged); set(at, field, value) takes
// each first value of entry at (from 0). Gives the number of entries and, for each, a mark
// of the fields found (bit f for field f).
template <typename Resize, typename Set>
std::vector<std::uint8_t> readNumberedEntries(std::string_view text, std::int32_t count,
                                              std::span<const std::string_view> fields,
                                              Resize resize, Set set) {
    // Every file has a line: a count up to the slack needs no counting.
    const bool believed =
        count <= kCountSlack ||
        count <= static_cast<std::int64_t>(base::CountProfileLines(text)) + kCountSlack;
    const std::int64_t last =
        believed ? count : static_cast<std::int64_t>(base::CountProfileLines(text)) + kCountSlack;
    std::vector<std::uint8_t> found;
    if (believed && count > 0) {
        found.resize(static_cast<std::size_t>(count));
        resize(found.size());
    }
    base::ForEachProfileKey(
        text, kValueSection, [&](std::string_view name, std::string_view value) {
            const auto key = parseNumberedKey(name, fields);
            if (!key || key->number > last)
                return;
            const auto at = static_cast<std::size_t>(key->number - 1);
            if (at >= found.size()) {  // a damaged count: entries as far as keys go
                found.resize(at + 1);
                resize(found.size());
            }
            const auto bit = static_cast<std::uint8_t>(1u << key->field);
            if (found[at] & bit)
                return;  // the first of two equal keys counts
            found[at] |= bit;
            set(at, key->field, value);
        });
    return found;
}

constexpr std::string_view kItemFields[] = {"name", "path", "cmd", "script", "ico", "index"};
enum ItemField : std::size_t { kName, kPath, kCmd, kScript, kIco, kIndex };

// Reads the items of an item file's text into an empty table, in slots 1 to the number
// read: "-1" for a missing index, the path for an empty icon file. Gives that number.
std::int32_t readItems(std::string_view text, std::int32_t count, ItemTable& table) {
    std::vector<std::string>* const texts[] = {&table.Names, &table.Paths, &table.Cmds,
                                               &table.Scripts, &table.Icos};
    readNumberedEntries(
        text, count, kItemFields,
        [&](std::size_t size) {
            for (std::vector<std::string>* field : texts)
                field->resize(size);
            table.Indexes.resize(size, -1);
            table.InUse.resize(size, 1);
        },
        [&](std::size_t at, std::size_t field, std::string_view value) {
            if (field == kIndex)
                table.Indexes[at] = base::ReadNumber(value);
            else
                (*texts[field])[at].assign(value);
        });
    for (std::size_t at = 0; at < table.Icos.size(); ++at) {
        if (table.Icos[at].empty())
            table.Icos[at] = table.Paths[at];
    }
    return table.SlotCount();
}

// The category names of the category file's text.
std::vector<std::string> readCategoryNames(std::string_view text, std::int32_t count) {
    constexpr std::string_view kNameField[] = {"name"};
    std::vector<std::string> names;
    readNumberedEntries(
        text, count, kNameField, [&](std::size_t size) { names.resize(size); },
        [&](std::size_t at, std::size_t, std::string_view value) { names[at].assign(value); });
    return names;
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
    platform::ProfileText read = platform::ReadProfileText(path, std::move(textRoom_));
    if (read.failure != platform::FileRead::Failure::None &&
        read.failure != platform::FileRead::Failure::Missing)
        unreadable_.push_back(path);
    return std::move(read.text);
}

void StoreLoad::ReadCategory(std::int32_t n, const std::function<void()>& afterEachItem) {
    const std::int32_t slot =
        store_.AddCategory(std::move(categoryNames_[static_cast<std::size_t>(n - 1)]));
    std::string text = readDataFile(ItemFileName(n));
    const std::int32_t count = readCount(text);
    ItemTable& table = store_.ItemsOf(slot);
    const std::int32_t read = readItems(text, count, table);
    table.Rows.reserve(static_cast<std::size_t>(read));
    for (std::int32_t itemSlot = 1; itemSlot <= read; ++itemSlot) {
        table.Rows.push_back(itemSlot);
        if (afterEachItem)
            afterEachItem();
    }
    store_.Categories.ItemCounts[static_cast<std::size_t>(slot - 1)] = count > 0 ? read : count;
    textRoom_ = std::move(text);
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
