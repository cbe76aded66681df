// Reading every key of a profile file in this process: the one-pass document against two
// floors on the same file, inih's bare parse (a handler that only counts) and the file read
// whole and cut into lines; and against one key-by-key lookup per key. The same reads as
// whole processes are in profile_process_bench.cpp.

#include <benchmark/benchmark.h>
#include <ini.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/profile.h"
#include "base/text_codec.h"
#include "bench/item_file.h"
#include "platform/files.h"
#include "platform/profile_file.h"

namespace {

// One section of many keys (like the settings and category files), or many sections of
// six keys (like a store of items).
enum Layout : int { kOneSection = 0, kManySections = 1 };

struct SettingsFile {
    std::string path;
    std::vector<std::pair<std::string, std::string>> keys;  // section, key
    std::size_t bytes = 0;
};

class BenchFolder {
public:
    BenchFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "profile-bench-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? pattern : std::filesystem::temp_directory_path().string();
    }
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

void AddKey(SettingsFile& file, std::string& text, const std::string& section,
            const std::string& key, const std::string& value) {
    text += key + "=" + value + "\r\n";
    file.keys.emplace_back(section, key);
}

// A file of about targetBytes (counted in UTF-8, a little less in code page 936) with
// Chinese names and Windows paths.
SettingsFile MakeFile(std::size_t targetBytes, Layout layout, const std::string& folder) {
    SettingsFile file;
    std::string text = layout == kOneSection ? "[data]\r\n" : "";
    for (int i = 1; text.size() < targetBytes; ++i) {
        const std::string n = std::to_string(i);
        if (layout == kOneSection) {
            AddKey(file, text, "data", "Name" + n, "项目 " + n + " C:\\Program Files\\Tool " + n);
            continue;
        }
        const std::string section = "item" + n;
        text += "[" + section + "]\r\n";
        AddKey(file, text, section, "Name", "工具 " + n);
        AddKey(file, text, section, "Path", "C:\\Program Files\\Tool " + n + "\\tool.exe");
        AddKey(file, text, section, "Cmd", "-start " + n);
        AddKey(file, text, section, "Script", "");
        AddKey(file, text, section, "Ico", "C:\\Program Files\\Tool " + n + "\\tool.ico");
        AddKey(file, text, section, "Index", n);
    }
    const std::string bytes = base::EncodeCp936(text);
    file.path = folder + "/" + std::to_string(targetBytes) + "-" + std::to_string(layout) + ".data";
    std::ofstream(file.path, std::ios::binary) << bytes;
    file.bytes = bytes.size();
    return file;
}

const SettingsFile& FileFor(std::int64_t targetBytes, std::int64_t layout) {
    static BenchFolder folder;
    static std::map<std::pair<std::int64_t, std::int64_t>, SettingsFile> files;
    auto it = files.find({targetBytes, layout});
    if (it == files.end()) {
        it = files
                 .emplace(
                     std::pair(targetBytes, layout),
                     MakeFile(static_cast<std::size_t>(targetBytes), Layout(layout), folder.path()))
                 .first;
    }
    return it->second;
}

void Report(benchmark::State& state, const SettingsFile& file) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes));
    state.counters["keys"] = static_cast<double>(file.keys.size());
    state.counters["file_bytes"] = static_cast<double>(file.bytes);
    state.SetComplexityN(static_cast<std::int64_t>(file.keys.size()));
}

// Load the file once and read every key from the document.
void ReadAllOnePass(benchmark::State& state, const SettingsFile& file) {
    for (auto _ : state) {
        const base::ProfileDocument document = platform::LoadProfileFile(file.path);
        std::size_t total = 0;
        for (const auto& [section, key] : file.keys) {
            total += document.Read(section, key, "").size();
        }
        benchmark::DoNotOptimize(total);
    }
    Report(state, file);
}

void BM_OnePass(benchmark::State& state) {
    ReadAllOnePass(state, FileFor(state.range(0), state.range(1)));
}

int CountKey(void* user, const char*, const char*, const char*) {
    ++*static_cast<std::size_t*>(user);
    return 1;
}

// inih parses the same file, with a handler that only counts: the parse and nothing else.
void InihCount(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        std::size_t keys = 0;
        ini_parse(path.c_str(), CountKey, &keys);
        benchmark::DoNotOptimize(keys);
    }
}

// The file read whole and cut into lines: what any reader of it has to do.
void ReadAndSplit(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        const std::string bytes = platform::ReadWholeFile(path, platform::kMaxDataFileBytes).bytes;
        std::size_t lines = 0;
        for (std::size_t start = 0, end; start < bytes.size(); start = end + 1) {
            end = bytes.find('\n', start);
            if (end == std::string::npos)
                end = bytes.size();
            lines += end > start;
        }
        benchmark::DoNotOptimize(lines);
    }
}

void BM_Inih(benchmark::State& state) {
    const SettingsFile& file = FileFor(state.range(0), state.range(1));
    InihCount(state, file.path);
    Report(state, file);
}

void BM_Floor(benchmark::State& state) {
    const SettingsFile& file = FileFor(state.range(0), state.range(1));
    ReadAndSplit(state, file.path);
    Report(state, file);
}

// An item file of range(0) items as the save writes it, made once.
const std::string& ItemFileFor(std::int64_t items) {
    static BenchFolder folder;
    static std::map<std::int64_t, std::string> paths;
    auto it = paths.find(items);
    if (it == paths.end()) {
        const std::string path = folder.path() + "/items" + std::to_string(items) + ".data";
        std::ofstream(path, std::ios::binary)
            << bench::ItemFileBytes(static_cast<std::int32_t>(items));
        it = paths.emplace(items, path).first;
    }
    return it->second;
}

void ReportItems(benchmark::State& state) {
    state.counters["keys"] = static_cast<double>(state.range(0) * 6 + 1);
    state.counters["file_bytes"] =
        static_cast<double>(std::filesystem::file_size(ItemFileFor(state.range(0))));
}

// Load the item file and look up every key of it.
void BM_ItemFileOnePass(benchmark::State& state) {
    const std::string& path = ItemFileFor(state.range(0));
    for (auto _ : state) {
        const base::ProfileDocument document = platform::LoadProfileFile(path);
        std::size_t bytes = 0;
        bench::ForEachItemFileKey(static_cast<std::int32_t>(state.range(0)),
                                  [&](const char* section, const std::string& key) {
                                      if (const auto value = document.Find(section, key))
                                          bytes += value->size();
                                  });
        benchmark::DoNotOptimize(bytes);
    }
    ReportItems(state);
}

void BM_ItemFileInih(benchmark::State& state) {
    InihCount(state, ItemFileFor(state.range(0)));
    ReportItems(state);
}

void BM_ItemFileFloor(benchmark::State& state) {
    ReadAndSplit(state, ItemFileFor(state.range(0)));
    ReportItems(state);
}

void BM_OnePassGrowth(benchmark::State& state) {
    ReadAllOnePass(state, FileFor(state.range(0), kOneSection));
}

// One key read the way the key-by-key functions do it: the whole file read and parsed for it.
std::string ReadKeyFromDisk(const std::string& path, const std::string& section,
                            const std::string& key) {
    return platform::LoadProfileFile(path).Read(section, key, "");
}

// One lookup in the file per key, as the key-by-key functions do it.
void BM_KeyByKeyGrowth(benchmark::State& state) {
    const SettingsFile& file = FileFor(state.range(0), kOneSection);
    for (auto _ : state) {
        std::size_t total = 0;
        for (const auto& [section, key] : file.keys) {
            total += ReadKeyFromDisk(file.path, section, key).size();
        }
        benchmark::DoNotOptimize(total);
    }
    Report(state, file);
}

constexpr std::int64_t kMiB = 1 << 20;

BENCHMARK(BM_OnePass)
    ->ArgsProduct({{kMiB, 10 * kMiB}, {kOneSection, kManySections}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Inih)
    ->ArgsProduct({{kMiB, 10 * kMiB}, {kOneSection, kManySections}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor)
    ->ArgsProduct({{kMiB, 10 * kMiB}, {kOneSection, kManySections}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemFileOnePass)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemFileInih)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemFileFloor)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OnePassGrowth)
    ->RangeMultiplier(2)
    ->Range(16 << 10, 128 << 10)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyByKeyGrowth)
    ->RangeMultiplier(2)
    ->Range(16 << 10, 128 << 10)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
