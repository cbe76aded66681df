#pragma once
// Names of sections and keys, matched ignoring ASCII letter case, and a flat index of them.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace base::profile {

// Names match ignoring the case of ASCII letters; other characters must be equal.
bool NamesEqual(std::string_view a, std::string_view b);

// The hash of a name within a numbered scope (the keys of one section, say): names that
// match have equal hashes.
std::uint32_t HashName(std::uint32_t scope, std::string_view name);

// Names mapped to numbers that their owner gives meaning (an offset into its text, a
// position in its list) in one open-addressing table. The names stay with the owner, who
// tells whether a number stands for the name looked for; a slot holds the number and the
// name's hash, 8 bytes, so that the index of a large file stays small beside its text and
// growing never reads a name again. A file of n keys is indexed in O(n) time with no
// allocation per key.
class NameIndex {
public:
    static constexpr std::uint32_t kMissing = UINT32_MAX;

    // Room for expected names without growing.
    void Reserve(std::size_t expected) {
        const std::size_t wanted = SlotsFor(expected);
        if (wanted > slots_.size()) {
            Resize(wanted);
        }
    }

    // Asks for the memory where a name with this hash goes, ahead of its Add or Find.
    void Prefetch(std::uint32_t hash) const {
        if (!slots_.empty()) {
            __builtin_prefetch(&slots_[hash >> shift_]);
        }
    }

    // The number of a name with this hash for which names(number) holds, or kMissing.
    template <typename Names>
    std::uint32_t Find(std::uint32_t hash, Names names) const {
        if (slots_.empty()) {
            return kMissing;
        }
        return slots_[Probe(hash, names)].number;
    }

    // Adds number under hash unless a name for which names(number) holds is there. Gives
    // the number the name now has: number when it was added, else the other's.
    template <typename Names>
    std::uint32_t Add(std::uint32_t hash, std::uint32_t number, Names names) {
        if (SlotsFor(used_ + 1) > slots_.size()) {
            Resize(std::max(slots_.size() * 2, SlotsFor(used_ + 1)));
        }
        Slot& slot = slots_[Probe(hash, names)];
        if (slot.number == kMissing) {
            slot = {hash, number};
            ++used_;
        }
        return slot.number;
    }

private:
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t number = kMissing;  // kMissing: free
    };

    // At most three quarters full, so that probes stay short.
    static std::size_t SlotsFor(std::size_t names) {
        return std::bit_ceil(std::max<std::size_t>(names + names / 3 + 1, 16));
    }

    // The slot that holds the name, or the free slot where it belongs.
    template <typename Names>
    std::size_t Probe(std::uint32_t hash, Names names) const {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = hash >> shift_;; at = (at + 1) & mask) {
            const Slot& slot = slots_[at];
            if (slot.number == kMissing || (slot.hash == hash && names(slot.number))) {
                return at;
            }
        }
    }

    void Resize(std::size_t slotCount);

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
    unsigned shift_ = 32;  // 32 - log2(slots_.size())
};

}  // namespace base::profile
