#pragma once
// Names of sections and keys, matched ignoring ASCII letter case, and a flat index of them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace base::profile {

// Names match ignoring the case of ASCII letters; other characters must be equal.
bool NamesEqual(std::string_view a, std::string_view b);

// Names within numbered scopes (the keys of each section, say), mapped to numbers in one
// open-addressing table: a file of n keys is indexed in O(n) time with no allocation per
// key. The names stay in the owner's text; the table holds entry numbers only, so that
// it stays small, and the entries follow the order of the additions (a file's order,
// which most lookups follow too).
class NameIndex {
public:
    static constexpr std::uint32_t kMissing = UINT32_MAX;

    // The text that every added name lies in; it must outlive the index and may grow.
    explicit NameIndex(const std::string& text) : text_(text) {}

    // Room for expected names without growing.
    void Reserve(std::size_t expected);
    // Adds name, a part of the text, in scope with id unless an equal name is there
    // already. Returns the id the name now has: id when it was added, else the other's.
    std::uint32_t Add(std::uint32_t scope, std::string_view name, std::uint32_t id);
    // The id of name in scope, or kMissing.
    std::uint32_t Find(std::uint32_t scope, std::string_view name) const;
    // How many names it holds.
    std::size_t Size() const { return entries_.size(); }

private:
    struct Entry {
        std::uint32_t offset;  // of the name in the text
        std::uint32_t length;
        std::uint32_t scope;
        std::uint32_t id;
        std::uint64_t hash;  // kept, so that growing never reads the names again
    };
    static std::uint64_t Hash(std::uint32_t scope, std::string_view name);
    std::string_view NameOf(const Entry& entry) const;
    // The slot that holds the entry for (scope, name), or the free slot where it belongs.
    std::size_t Probe(std::uint64_t hash, std::uint32_t scope, std::string_view name) const;
    void Resize(std::size_t slotCount);

    const std::string& text_;
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> slots_;  // entry position + 1; 0 when free
    unsigned shift_ = 64;               // 64 - log2(slots_.size())
};

}  // namespace base::profile
