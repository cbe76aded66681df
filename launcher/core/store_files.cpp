#include "launcher/core/store_files.h"

#include "base/numbers.h"
#include "platform/files.h"

#include <algorithm>
#include <utility>

namespace {

constexpr const char* kCountSection = "data1";
constexpr const char* kValueSection = "data2";

std::string numbered(const char* key, std::int32_t number) {
    return key + std::to_string(number);
}

// A data file read once: its keys, and its size in bytes, which bounds its counts.
struct DataFileContent {
    base::ProfileDocument document;
    std::uint64_t size = 0;
};

// A file that is missing or cannot be read has no keys and no bytes.
DataFileContent readDataFile(const std::string& path) {
    const platform::FileRead read = platform::ReadWholeFile(path, platform::kMaxDataFileBytes);
    return {base::ProfileDocument::FromBytes(read.bytes), read.bytes.size()};
}

// The "count" of a file. The launcher never writes a count beyond what its file holds, and
// every item or category takes bytes in it; a hand-edited count far beyond the file's size
// (count=2000000000) would build that many empty entries until memory runs out, so a count
// is cut to the file's size in bytes. Every count that a real file can mean stays as it is,
// including one a little larger than its keys, whose missing entries read as empty.
std::int32_t readCount(const DataFileContent& file) {
    const std::int32_t count = base::ReadNumber(file.document.Read(kCountSection, "count", "0"));
    if (count <= 0 || file.size >= static_cast<std::uint64_t>(count))
        return count;
    return static_cast<std::int32_t>(file.size);
}

LaunchItem readItem(const base::ProfileDocument& file, std::int32_t j) {
    LaunchItem item;
    item.Name = file.Read(kValueSection, numbered("name", j), "");
    item.Path = file.Read(kValueSection, numbered("path", j), "");
    item.Cmd = file.Read(kValueSection, numbered("cmd", j), "");
    item.Script = file.Read(kValueSection, numbered("script", j), "");
    item.Index = base::ReadNumber(file.Read(kValueSection, numbered("index", j), "-1"));
    item.Ico = file.Read(kValueSection, numbered("ico", j), "");
    if (item.Ico.empty())
        item.Ico = item.Path;
    return item;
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

std::string ItemFileName(std::int32_t number) {
    return numbered("data", number) + ".data";
}

StoreLoad::StoreLoad(Store& store, std::string dataFolder)
    : store_(store), dataFolder_(std::move(dataFolder)) {
    DataFileContent categories = readDataFile(InFolder(dataFolder_, kCategoryFileName));
    count_ = std::max(0, readCount(categories));
    categoryFile_ = std::move(categories.document);
    store_ = Store();
}

void StoreLoad::ReadCategory(std::int32_t n, const std::function<void()>& afterEachItem) {
    const std::int32_t slot =
        store_.AddCategory(categoryFile_.Read(kValueSection, numbered("name", n), ""));
    const DataFileContent itemFile = readDataFile(InFolder(dataFolder_, ItemFileName(n)));
    const std::int32_t itemCount = readCount(itemFile);
    ItemTable& table = store_.ItemsOf(slot);
    for (std::int32_t j = 1; j <= itemCount; ++j) {
        table.Rows.push_back(table.AppendSlot(readItem(itemFile.document, j)));
        if (afterEachItem)
            afterEachItem();
    }
    store_.Categories.ItemCounts[static_cast<std::size_t>(slot - 1)] = itemCount;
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
