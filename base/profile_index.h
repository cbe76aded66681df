#pragma once
// Names within numbered scopes (sections, or the keys of one section), mapped to numbers
// in one flat open-addressing table: a file of n keys is indexed in O(n) time with no
// allocation per key, and a lookup touches one or two places in memory.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace base::profile {

class NameIndex {
public:
    // Adds name in scope with id unless an equal name (ASCII case ignored) is there
    // already; returns whether it was added. The name's characters must outlive the index.
    bool Add(std::uint32_t scope, std::string_view name, std::uint32_t id);
    std::optional<std::uint32_t> Find(std::uint32_t scope, std::string_view name) const;

private:
    struct Entry {
        std::uint64_t hash;
        std::string_view name;
        std::uint32_t scope;
        std::uint32_t id;
    };
    static std::uint64_t Hash(std::uint32_t scope, std::string_view name);
    // The slot that holds the entry for (scope, name), or the free slot where it belongs.
    std::size_t Probe(std::uint64_t hash, std::uint32_t scope, std::string_view name) const;
    void Grow();

    std::vector<Entry> entries_;
    std::vector<std::uint32_t> slots_;  // entry position + 1; 0 when free
    unsigned shift_ = 64;               // 64 - log2(slots_.size())
};

}  // namespace base::profile
