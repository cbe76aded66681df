// Loading and saving the store of categories and items, against the floor of the same
// work without the store: reading the same bytes and splitting them into lines, and writing
// the same bytes durably. Stores of 10, 100 and 1,000 categories of 100 items each (1k,
// 10k and 100k items) show how the cost per item grows.
//
// With --memory instead of benchmark flags: the memory that a loaded store of 100k items
// holds, and the peak that its load adds.

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <QTemporaryDir>
#include <cstdlib>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/numbers.h"
#include "bench/peak_memory.h"
#include "launcher/core/data_folder.h"
#include "launcher/core/store.h"
#include "launcher/core/store_files.h"
#include "platform/files.h"
#include "platform/profile_file.h"
#include "tests/support/whole_store_load.h"

namespace {

// A benchmark whose set-up or work fails measures nothing: stop at once.
void Require(const platform::OsResult& result) {
    if (!result)
        std::abort();
}

constexpr int kItemsEach = 100;
constexpr int kProgramFiles = 200;  // the real files that the items point at

// The folder of the bench's files, removed at the end.
const std::string& benchFolder() {
    static QTemporaryDir folder;
    static const std::string path = folder.path().toStdString() + "/";
    return path;
}

// The real files that items point at, made once.
std::string programPath(int number) {
    static const std::string folder = [] {
        const std::string programs = benchFolder() + "programs/";
        Require(platform::MakeFolder(programs));
        for (int k = 0; k < kProgramFiles; ++k)
            Require(platform::WriteFile(programs + "工具" + std::to_string(k) + ".exe", "MZ"));
        return programs;
    }();
    return folder + "工具" + std::to_string(number % kProgramFiles) + ".exe";
}

// A store like a user's: Chinese names, real paths, some parameters and scripts, icons of
// both kinds.
Store makeStore(int categories) {
    Store store;
    for (int c = 1; c <= categories; ++c) {
        const std::int32_t slot = store.AddCategory("常用工具 " + std::to_string(c));
        for (int i = 1; i <= kItemsEach; ++i) {
            const std::string path = programPath(c * kItemsEach + i);
            const bool ownIcon = i % 4 == 0;
            store.AddItem(slot, {"项目 " + std::to_string(i), path, i % 3 ? "" : "--start 1",
                                 i % 5 ? "" : "echo start\r\nrun " + std::to_string(i),
                                 ownIcon ? path : "", ownIcon ? i % 7 : -1});
        }
    }
    return store;
}

// A data folder holding a saved store of that many categories, made once.
const std::string& savedStoreFolder(int categories) {
    static std::map<int, std::string> folders;
    auto found = folders.find(categories);
    if (found == folders.end()) {
        const std::string folder = benchFolder() + "data" + std::to_string(categories) + "/";
        Require(platform::MakeFolder(folder));
        Store store = makeStore(categories);
        Require(
            ReplaceDataFiles(folder, StoreFiles(store, "[data]\r\nAuthor=OlvadiII\r\n")).written);
        found = folders.emplace(categories, folder).first;
    }
    return found->second;
}

void report(benchmark::State& state, int categories) {
    const double items = static_cast<double>(categories) * kItemsEach;
    state.counters["items"] = items;
    state.counters["per_item"] = benchmark::Counter(
        items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_StoreLoad(benchmark::State& state) {
    const int categories = static_cast<int>(state.range(0));
    const std::string& folder = savedStoreFolder(categories);
    for (auto _ : state) {
        Store store;
        LoadStoreFiles(store, folder);
        benchmark::DoNotOptimize(store.Items.data());
        state.PauseTiming();  // freeing the store is no part of the load
        store = Store();
        state.ResumeTiming();
    }
    report(state, categories);
}

// The floor of the load: the same files read whole and cut into lines.
void BM_LoadFloor(benchmark::State& state) {
    const int categories = static_cast<int>(state.range(0));
    const std::string& folder = savedStoreFolder(categories);
    std::vector<std::string> paths = {folder + kCategoryFileName};
    for (int n = 1; n <= categories; ++n)
        paths.push_back(folder + ItemFileName(n));
    for (auto _ : state) {
        std::size_t lines = 0;
        for (const std::string& path : paths) {
            const std::string bytes =
                platform::ReadWholeFile(path, platform::kMaxDataFileBytes).bytes;
            std::vector<std::string_view> cut;
            for (std::size_t start = 0, end; start < bytes.size(); start = end + 1) {
                end = bytes.find('\n', start);
                if (end == std::string::npos)
                    end = bytes.size();
                cut.emplace_back(bytes.data() + start, end - start);
            }
            lines += cut.size();
        }
        benchmark::DoNotOptimize(lines);
    }
    report(state, categories);
}

// The profile engine's share of the load: every file parsed and every key read, values
// thrown away.
void BM_LoadProfileReadsOnly(benchmark::State& state) {
    const int categories = static_cast<int>(state.range(0));
    const std::string& folder = savedStoreFolder(categories);
    const char* keys[] = {"name", "path", "cmd", "script", "index", "ico"};
    for (auto _ : state) {
        std::size_t bytes = 0;
        const auto categoryFile = platform::LoadProfileFile(folder + kCategoryFileName);
        for (int n = 1; n <= categories; ++n) {
            bytes += categoryFile.Read("data2", "name" + std::to_string(n), "").size();
            const auto itemFile = platform::LoadProfileFile(folder + ItemFileName(n));
            const int count = base::ReadNumber(itemFile.Read("data1", "count", "0"));
            for (int j = 1; j <= count; ++j) {
                for (const char* key : keys)
                    bytes += itemFile.Read("data2", key + std::to_string(j), "").size();
            }
        }
        benchmark::DoNotOptimize(bytes);
    }
    report(state, categories);
}

// The bytes of every file of a save, built in memory.
void BM_StoreFilesBuild(benchmark::State& state) {
    const int categories = static_cast<int>(state.range(0));
    Store store = makeStore(categories);
    for (auto _ : state)
        benchmark::DoNotOptimize(StoreFiles(store, "").size());
    report(state, categories);
}

// The whole save: building the files and replacing the data folder's set durably.
void BM_StoreSave(benchmark::State& state) {
    const int categories = static_cast<int>(state.range(0));
    const std::string& folder = savedStoreFolder(categories);
    Store store = makeStore(categories);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReplaceDataFiles(folder, StoreFiles(store, "")));
    report(state, categories);
}

// The floor of the save: the same bytes written over the same files and flushed to the disk.
void BM_SaveFloor(benchmark::State& state) {
    const int categories = static_cast<int>(state.range(0));
    const std::string& folder = savedStoreFolder(categories);
    Store store = makeStore(categories);
    const std::vector<DataFile> files = StoreFiles(store, "");
    for (auto _ : state) {
        for (const DataFile& file : files)
            Require(platform::WriteFile(folder + file.Name, file.Bytes));
        for (const DataFile& file : files)
            Require(platform::SyncFile(folder + file.Name));
        Require(platform::SyncFolder(folder));
    }
    report(state, categories);
}

BENCHMARK(BM_StoreLoad)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFloor)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadProfileReadsOnly)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreFilesBuild)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreSave)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveFloor)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void resetPeakResident() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The memory of a loaded store of 100k items: what it keeps allocated, and the peak that
// the load adds to the process (the files' documents live only while their category loads).
int reportMemory() {
    const std::string& folder = savedStoreFolder(1000);
    malloc_trim(0);
    const std::size_t before = mallinfo2().uordblks;
    resetPeakResident();
    const long peakBefore = bench::PeakResidentKib();
    {
        Store store;
        LoadStoreFiles(store, folder);
        const std::size_t kept = mallinfo2().uordblks - before;
        const long peakAdded = bench::PeakResidentKib() - peakBefore;
        std::printf(
            "store of %d items: %.1f MB allocated (%.0f bytes per item); load peak "
            "adds %.1f MB resident\n",
            1000 * kItemsEach, kept / 1e6, static_cast<double>(kept) / (1000 * kItemsEach),
            peakAdded / 1e3);
    }
    malloc_trim(0);
    std::printf("after the store is gone: %.1f MB allocated more than before\n",
                (static_cast<double>(mallinfo2().uordblks) - static_cast<double>(before)) / 1e6);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--memory") == 0)
        return reportMemory();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
