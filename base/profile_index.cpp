#include "base/profile_index.h"

#include "base/byte_words.h"

namespace base::profile {
namespace {

constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ull;

// Whether two words of names match: equal, or equal once ASCII capitals are folded.
bool WordsMatch(std::uint64_t a, std::uint64_t b) {
    return a == b || words::FoldAsciiCase(a) == words::FoldAsciiCase(b);
}

// Eight bytes a step, as NamesEqual compares. Names that match have equal bytes but for
// the case bit (0x20) of letters, so the hash reads every byte with that bit set: cheaper
// than folding, and the few other names that it puts together ('@' and '`', say) are told
// apart by NamesEqual.
std::uint64_t HashBytes(std::string_view name) {
    constexpr std::uint64_t kCaseBits = words::kOnes * 0x20;
    std::uint64_t hash = name.size() * kGolden;
    std::size_t pos = 0;
    for (; pos + words::kWordBytes <= name.size(); pos += words::kWordBytes) {
        hash = (hash ^ (words::Load(name.data() + pos) | kCaseBits)) * kGolden;
    }
    const std::uint64_t rest = words::LoadPartial(name.data() + pos, name.size() - pos);
    hash = (hash ^ (rest | kCaseBits)) * kGolden;
    return hash;
}

}  // namespace

// Eight bytes a step: every lookup compares a section name and a key name.
bool NamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    std::size_t pos = 0;
    for (; pos + words::kWordBytes <= a.size(); pos += words::kWordBytes) {
        if (!WordsMatch(words::Load(a.data() + pos), words::Load(b.data() + pos))) {
            return false;
        }
    }
    const std::size_t rest = a.size() - pos;
    return WordsMatch(words::LoadPartial(a.data() + pos, rest),
                      words::LoadPartial(b.data() + pos, rest));
}

std::uint32_t HashName(std::uint32_t scope, std::string_view name) {
    return static_cast<std::uint32_t>(((HashBytes(name) ^ (scope + 1) * kGolden) * kGolden) >> 32);
}

void NameIndex::Resize(std::size_t slotCount) {
    std::vector<Slot> old(slotCount);
    old.swap(slots_);
    shift_ = 32 - static_cast<unsigned>(std::countr_zero(slotCount));
    const std::size_t mask = slotCount - 1;
    for (const Slot& slot : old) {
        if (slot.number == kMissing) {
            continue;
        }
        std::size_t at = slot.hash >> shift_;
        while (slots_[at].number != kMissing) {
            at = (at + 1) & mask;
        }
        slots_[at] = slot;
    }
}

}  // namespace base::profile
