#pragma once
// An item file as the launcher's save writes it: "count" in section "data1" and six keys
// per item in section "data2", with Chinese names, long paths, some parameters and scripts.
// 100k items make about 14 MB. Shared by the in-process and the whole-process benchmarks.

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/profile.h"

namespace bench {

inline constexpr const char* kItemKeys[] = {"name", "path", "cmd", "script", "ico", "index"};

inline std::string ItemFileBytes(std::int32_t items) {
    base::ProfileWriter writer;
    writer.Set("data1", "count", std::to_string(items));
    for (std::int32_t j = 1; j <= items; ++j) {
        const std::string n = std::to_string(j);
        const std::string path = "/home/user/应用程序/常用工具 " + n + "/bin/tool-" + n + ".exe";
        const bool ownIcon = j % 4 == 0;
        writer.Set("data2", "name" + n, "项目 " + n);
        writer.Set("data2", "path" + n, path);
        writer.Set("data2", "cmd" + n, j % 3 ? "" : "--start " + n + " --quiet");
        writer.Set("data2", "script" + n, j % 5 ? "" : "echo start\r\nrun " + n);
        writer.Set("data2", "ico" + n, ownIcon ? path : "");
        writer.Set("data2", "index" + n, ownIcon ? std::to_string(j % 7) : "-1");
    }
    return writer.Bytes();
}

// Calls visit(section, key) for every key of an item file of that many items, the key
// name built in one reused buffer.
template <typename Visit>
void ForEachItemFileKey(std::int32_t items, Visit&& visit) {
    visit("data1", std::string("count"));
    std::string key;
    for (std::int32_t j = 1; j <= items; ++j) {
        for (const char* name : kItemKeys) {
            key.assign(name);
            key += std::to_string(j);
            visit("data2", key);
        }
    }
}

}  // namespace bench
