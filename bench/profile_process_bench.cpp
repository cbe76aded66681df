// One read of a large item file as a whole process: the program is started, does one job
// and ends; bench/profile-read-ratios.sh starts it and measures each run from outside
// (wall time, peak resident memory, page faults). The jobs share this one program, so
// each pays the same start-up:
//   make FILE ITEMS   writes an item file of that many items as the save writes it
//   make-store FOLDER CATEGORIES   writes a store of that many categories of 100 items
//   empty FILE        nothing: the start-up and the memory of the empty process
//   ours FILE         loads the file and looks up every key of it
//   inih FILE         inih's parse of the file with a handler that only counts
//   floor FILE        reads the file whole and cuts it into lines
//   store FOLDER      loads a saved store (category file and item files) into the model
//   floor-store FOLDER   reads the same files whole and cuts them into lines
// Each job prints what it found, so that nothing can be left out unseen, and then the peak
// of its resident memory: read from the process itself, since the peak that the system
// reports for a child counts the memory of the program that started it.

#include <ini.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "base/numbers.h"
#include "bench/item_file.h"
#include "bench/peak_memory.h"
#include "platform/files.h"
#include "platform/profile_file.h"
#include "tests/support/whole_store_load.h"

namespace {

int make(const char* path, const char* items) {
    return platform::WriteFile(path, bench::ItemFileBytes(std::atoi(items))) ? 0 : 1;
}

int makeStore(const std::string& folder, std::int32_t categories) {
    base::ProfileWriter categoryFile;
    categoryFile.Set("data1", "count", std::to_string(categories));
    const std::string items = bench::ItemFileBytes(100);
    for (std::int32_t n = 1; n <= categories; ++n) {
        categoryFile.Set("data2", "name" + std::to_string(n), "常用工具 " + std::to_string(n));
        if (!platform::WriteFile(InFolder(folder, ItemFileName(n)), items))
            return 1;
    }
    return platform::WriteFile(InFolder(folder, kCategoryFileName), categoryFile.Bytes()) ? 0 : 1;
}

int ours(const char* path) {
    const base::ProfileDocument document = platform::LoadProfileFile(path);
    const std::int32_t items = base::ReadNumber(document.Read("data1", "count", "0"));
    std::size_t found = 0, bytes = 0;
    bench::ForEachItemFileKey(items, [&](const char* section, const std::string& key) {
        if (const auto value = document.Find(section, key)) {
            ++found;
            bytes += value->size();
        }
    });
    std::printf("%zu keys, %zu value bytes\n", found, bytes);
    return 0;
}

int countKey(void* user, const char*, const char*, const char*) {
    ++*static_cast<std::size_t*>(user);
    return 1;
}

int inih(const char* path) {
    std::size_t keys = 0;
    ini_parse(path, countKey, &keys);
    std::printf("%zu keys\n", keys);
    return 0;
}

// The lines of a file read whole; false when there is no such file.
bool readAndSplit(const std::string& path, std::size_t& lines) {
    const platform::FileRead read = platform::ReadWholeFile(path, platform::kMaxDataFileBytes);
    const std::string& bytes = read.bytes;
    for (std::size_t start = 0, end; start < bytes.size(); start = end + 1) {
        end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        const std::string_view line(bytes.data() + start, end - start);
        lines += !line.empty();
    }
    return read.ok();
}

int floor(const char* path) {
    std::size_t lines = 0;
    readAndSplit(path, lines);
    std::printf("%zu lines\n", lines);
    return 0;
}

// The floor of the store's load: its files read whole and cut into lines.
int storeFloor(const std::string& folder) {
    std::size_t lines = 0;
    readAndSplit(InFolder(folder, kCategoryFileName), lines);
    std::int32_t files = 0;
    while (readAndSplit(InFolder(folder, ItemFileName(files + 1)), lines))
        ++files;
    std::printf("%d item files, %zu lines\n", files, lines);
    return 0;
}

int storeLoad(const char* folder) {
    Store store;
    LoadStoreFiles(store, folder);
    std::size_t items = 0;
    for (const ItemTable& table : store.Items)
        items += table.Rows.size();
    std::printf("%d categories, %zu items\n", store.Categories.Count(), items);
    return 0;
}

int runJob(int argc, char** argv) {
    const std::string_view job = argc >= 3 ? argv[1] : "";
    if (job == "make" && argc == 4)
        return make(argv[2], argv[3]);
    if (job == "make-store" && argc == 4 && platform::MakeFolder(argv[2]))
        return makeStore(argv[2], std::atoi(argv[3]));
    if (job == "empty")
        return 0;
    if (job == "ours")
        return ours(argv[2]);
    if (job == "inih")
        return inih(argv[2]);
    if (job == "floor")
        return floor(argv[2]);
    if (job == "store")
        return storeLoad(argv[2]);
    if (job == "floor-store")
        return storeFloor(argv[2]);
    std::fprintf(stderr,
                 "usage: %s make FILE ITEMS | make-store FOLDER CATEGORIES | "
                 "empty|ours|inih|floor FILE | store|floor-store FOLDER\n",
                 argv[0]);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const int result = runJob(argc, argv);
    std::printf("peak_kib=%ld\n", bench::PeakResidentKib());
    return result;
}
