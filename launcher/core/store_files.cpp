#include "launcher/core/store_files.h"

#include "base/numbers.h"
#include "base/profile_index.h"
#include "base/profile_syntax.h"
#include "base/text_codec.h"
#include "platform/profile_file.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

namespace {

constexpr const char* kCountSection = "data1";
constexpr const char* kValueSection = "data2";

// A hand-edited count may reach this many entries past the last one that the file holds keys
// for (a count raised by hand a little past the keys keeps the empty items). A count past
// that, count=30000 over blank lines say, would build that many empty entries: it is cut to
// the last entry that the file holds keys for, so the load stays linear in the file's size.
constexpr std::int64_t kCountSlack = 100;

// What the "count" of section "data1" says: missing, a whole number, or something else.
struct CountValue {
    bool present = false;
    bool whole = false;  // a whole number >= 0 that fits the store
    std::int64_t value = 0;
};

CountValue readCount(std::string_view text) {
    CountValue count;
    base::ForEachProfileKey(
        text, kCountSection, [&](std::string_view name, std::string_view value) {
            if (count.present || !base::profile::NamesEqual(name, "count"))
                return;
            count.present = true;
            const char* end = value.data() + value.size();
            const auto [stop, error] = std::from_chars(value.data(), end, count.value);
            count.whole = !value.empty() && value.front() != '-' && error == std::errc() &&
                          stop == end && count.value <= INT32_MAX;
        });
    return count;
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

// Reads the entries of a data file's text: for each number from 1 to the count, the first
// value of each field in section "data2". reserve(n) is told how many entries to expect at
// most, before any; resize(n) makes room for entries 1 to n; set(at,
// field, value) takes each first value of entry at (from 0). Gives the number of entries and
// whether the file is damaged: a count that is no whole number, no count in a file that
// holds more than blanks, or keys that are not read because they are numbered past the
// file's lines plus kCountSlack or past kMaxStoreEntries. A damaged file gives the entries as far
// as its keys go, up to that bound.
struct EntriesRead {
    std::size_t count = 0;
    bool damaged = false;
};
template <typename Reserve, typename Resize, typename Set>
EntriesRead readNumberedEntries(std::string_view text, const CountValue& count,
                                std::span<const std::string_view> fields, Reserve reserve,
                                Resize resize, Set set) {
    const bool counted = count.present && count.whole;
    // Keys numbered far past the file's lines would build entries out of nothing.
    const std::int64_t keyBound = std::min(
        static_cast<std::int64_t>(base::CountProfileLines(text)) + kCountSlack, kMaxStoreEntries);
    const std::int64_t last = counted ? std::min(count.value, keyBound) : keyBound;
    // Room for the counted entries at once: the tables do not grow by doubling, which leaves
    // freed blocks behind and up to twice the room they need.
    if (counted)
        reserve(static_cast<std::size_t>(last));
    std::vector<std::uint8_t> found;
    bool beyondBound = false;
    base::ForEachProfileKey(
        text, kValueSection, [&](std::string_view name, std::string_view value) {
            const auto key = parseNumberedKey(name, fields);
            if (!key || key->number > last) {
                beyondBound = beyondBound || (key && key->number > keyBound &&
                                              (!counted || count.value >= key->number));
                return;
            }
            const auto at = static_cast<std::size_t>(key->number - 1);
            if (at >= found.size()) {
                found.resize(at + 1);
                resize(found.size());
            }
            const auto bit = static_cast<std::uint8_t>(1u << key->field);
            if (found[at] & bit)
                return;  // the first of two equal keys counts
            found[at] |= bit;
            set(at, key->field, value);
        });
    const auto keyed = static_cast<std::int64_t>(found.size());
    // Without a count, anything but blanks is damage: random bytes, a lost header, keys.
    const bool uncounted = !count.present && text.find_first_not_of(" \t\v\r\n") != text.npos;
    EntriesRead read{found.size(), beyondBound || (count.present && !count.whole) || uncounted};
    if (counted && last > keyed && last <= keyed + kCountSlack) {
        read.count = static_cast<std::size_t>(last);  // empty entries after the keys
        resize(read.count);
    }
    return read;
}

constexpr std::string_view kItemFields[] = {"name", "path", "cmd", "script", "ico", "index"};
enum ItemField : std::size_t { kName, kPath, kCmd, kScript, kIco, kIndex };

// Reads the items of an item file's text into an empty table, in slots 1 to the number
// read: "-1" for a missing index, the path for an empty icon file. Gives whether the file is
// damaged.
bool readItems(std::string_view text, const CountValue& count, ItemTable& table) {
    std::vector<std::string>* const texts[] = {&table.Names, &table.Paths, &table.Cmds,
                                               &table.Scripts, &table.Icos};
    const EntriesRead read = readNumberedEntries(
        text, count, kItemFields,
        [&](std::size_t size) {
            for (std::vector<std::string>* field : texts)
                field->reserve(size);
            table.Indexes.reserve(size);
            table.InUse.reserve(size);
        },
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
    return read.damaged;
}

// The category names of the category file's text; damaged as readNumberedEntries says.
std::vector<std::string> readCategoryNames(std::string_view text, bool& damaged) {
    constexpr std::string_view kNameField[] = {"name"};
    std::vector<std::string> names;
    damaged =
        readNumberedEntries(
            text, readCount(text), kNameField, [&](std::size_t size) { names.reserve(size); },
            [&](std::size_t size) { names.resize(size); },
            [&](std::size_t at, std::size_t, std::string_view value) { names[at].assign(value); })
            .damaged;
    return names;
}

// A profile file written line after line in code page 936: sections and keys in the order
// written, each name once (the store's numbered keys never repeat), so that no index of the
// names is kept. A section's line comes with its first key, as a profile writer has no
// section without keys. The lines are encoded in batches, each ending with a line's CR LF,
// which encode as the whole text would.
class LineWriter {
public:
    void Section(std::string_view name) { section_ = name; }
    void Key(std::string_view name, std::string_view value) {
        if (!section_.empty()) {
            base::profile::AppendSectionLine(text_, std::exchange(section_, {}));
            endLine();
        }
        base::profile::AppendKeyLine(text_, name, value);
        endLine();
    }
    // A key named key + number.
    void Key(std::string_view key, std::int32_t number, std::string_view value) {
        name_.assign(key);
        char digits[16];
        name_.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
        Key(name_, value);
    }
    std::string Bytes() && {
        encode();
        return std::move(bytes_);
    }

private:
    static constexpr std::size_t kBatchBytes = 64 * 1024;

    void endLine() {
        text_.append(base::profile::kLineEnd);
        if (text_.size() >= kBatchBytes)
            encode();
    }
    void encode() {
        bytes_ += base::EncodeCp936(text_);
        text_.clear();
    }

    std::string_view section_;  // the section whose line is still to come
    std::string text_;
    std::string name_;
    std::string bytes_;
};

void writeItem(LineWriter& writer, ItemTable& table, std::int32_t slot, std::int32_t j) {
    const std::size_t i = static_cast<std::size_t>(slot - 1);
    writer.Key("name", j, table.Names[i]);
    writer.Key("path", j, table.Paths[i]);
    writer.Key("cmd", j, table.Cmds[i]);
    writer.Key("script", j, table.Scripts[i]);
    if (table.Indexes[i] <= 0 && table.Icos[i] == table.Paths[i])
        table.Icos[i].clear();
    writer.Key("ico", j, table.Icos[i]);
    writer.Key("index", j, std::to_string(table.Indexes[i]));
}

}  // namespace

StoreLoad::StoreLoad(Store& store, std::string dataFolder)
    : store_(store), dataFolder_(std::move(dataFolder)) {
    const std::string text = readDataFile(kCategoryFileName);
    bool damaged = false;
    categoryNames_ = readCategoryNames(text, damaged);
    if (damaged)
        damaged_.push_back(InFolder(dataFolder_, kCategoryFileName));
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
    ItemTable& table = store_.ItemsOf(slot);
    if (readItems(text, readCount(text), table))
        damaged_.push_back(InFolder(dataFolder_, ItemFileName(n)));
    const std::int32_t read = table.SlotCount();
    table.Rows.reserve(static_cast<std::size_t>(read));
    for (std::int32_t itemSlot = 1; itemSlot <= read; ++itemSlot) {
        table.Rows.push_back(itemSlot);
        if (afterEachItem)
            afterEachItem();
    }
    store_.Categories.ItemCounts[static_cast<std::size_t>(slot - 1)] = read;
    textRoom_ = std::move(text);
}

namespace {
constexpr const char* kStoreFilesKeptText = "本次运行不会保存分类和项目，这些文件保持原样。";
}  // namespace

std::string UnreadableFilesText(const std::vector<std::string>& paths) {
    return FileListText("无法读取数据文件：\n", paths, kStoreFilesKeptText);
}

std::string DamagedFilesText(const std::vector<std::string>& paths) {
    return FileListText("以下数据文件已损坏，只显示了其中能读出的分类和项目：\n", paths,
                        kStoreFilesKeptText);
}

std::string CategoryFileBytes(const Store& store) {
    LineWriter writer;
    writer.Section(kCountSection);
    writer.Key("count", std::to_string(store.Categories.Count()));
    writer.Section(kValueSection);
    for (std::int32_t row = 0; row < store.Categories.Count(); ++row) {
        const std::int32_t slot = store.Categories.SlotAt(row);
        writer.Key("name", row + 1, store.Categories.Names[static_cast<std::size_t>(slot - 1)]);
    }
    return std::move(writer).Bytes();
}

std::string ItemFileBytes(Store& store, std::int32_t categorySlot) {
    ItemTable& table = store.ItemsOf(categorySlot);
    LineWriter writer;
    const auto rowCount = static_cast<std::int32_t>(table.Rows.size());
    writer.Section(kCountSection);
    writer.Key("count", std::to_string(rowCount));
    writer.Section(kValueSection);
    for (std::int32_t row = 0; row < rowCount; ++row)
        writeItem(writer, table, table.SlotAt(row), row + 1);
    return std::move(writer).Bytes();
}

std::vector<DataFile> StoreFilesMadeOnWrite(Store& store, std::string settingsFileBytes) {
    std::vector<DataFile> files;
    files.push_back({kSettingsFileName, std::move(settingsFileBytes), {}});
    files.push_back({kCategoryFileName, {}, [&store] { return CategoryFileBytes(store); }});
    for (std::int32_t row = 0; row < store.Categories.Count(); ++row) {
        const std::int32_t slot = store.Categories.SlotAt(row);
        files.push_back(
            {ItemFileName(row + 1), {}, [&store, slot] { return ItemFileBytes(store, slot); }});
    }
    return files;
}

std::vector<DataFile> StoreFiles(Store& store, std::string settingsFileBytes) {
    std::vector<DataFile> files = StoreFilesMadeOnWrite(store, std::move(settingsFileBytes));
    for (DataFile& file : files) {
        if (file.MakeBytes)
            file.Bytes = std::exchange(file.MakeBytes, nullptr)();
    }
    return files;
}
