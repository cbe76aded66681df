#include "base/profile_index.h"

#include <algorithm>
#include <bit>

#include "base/byte_words.h"

namespace base::profile {
namespace {

constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ull;
constexpr std::size_t kFirstSlotCount = 16;

// Whether two words of names match: equal, or equal once ASCII capitals are folded.
bool WordsMatch(std::uint64_t a, std::uint64_t b) {
    return a == b || words::FoldAsciiCase(a) == words::FoldAsciiCase(b);
}

// Eight bytes a step, as NamesEqual compares. Names that match have equal bytes but for
// the case bit (0x20) of letters, so the hash reads every byte with that bit set: cheaper
// than folding, and the few other names that it puts together ('@' and '`', say) are told
// apart by NamesEqual.
std::uint64_t HashName(std::string_view name) {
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

std::uint64_t NameIndex::Hash(std::uint32_t scope, std::string_view name) {
    return (HashName(name) ^ (scope + 1) * kGolden) * kGolden;
}

std::string_view NameIndex::NameOf(const Entry& entry) const {
    return {text_.data() + entry.offset, entry.length};
}

std::size_t NameIndex::Probe(std::uint64_t hash, std::uint32_t scope, std::string_view name) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hash >> shift_;; slot = (slot + 1) & mask) {
        const std::uint32_t held = slots_[slot];
        if (held == 0) {
            return slot;
        }
        const Entry& entry = entries_[held - 1];
        if (entry.hash == hash && entry.scope == scope && NamesEqual(NameOf(entry), name)) {
            return slot;
        }
    }
}

void NameIndex::Resize(std::size_t slotCount) {
    slots_.assign(slotCount, 0);
    shift_ = 64 - static_cast<unsigned>(std::countr_zero(slotCount));
    const std::size_t mask = slotCount - 1;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        std::size_t slot = entries_[i].hash >> shift_;
        while (slots_[slot] != 0) {
            slot = (slot + 1) & mask;
        }
        slots_[slot] = static_cast<std::uint32_t>(i + 1);
    }
}

void NameIndex::Reserve(std::size_t expected) {
    entries_.reserve(expected);
    // At most half full, so probes stay short.
    const std::size_t wanted = std::bit_ceil(std::max(expected * 2, kFirstSlotCount));
    if (wanted > slots_.size()) {
        Resize(wanted);
    }
}

std::uint32_t NameIndex::Add(std::uint32_t scope, std::string_view name, std::uint32_t id) {
    if ((entries_.size() + 1) * 2 > slots_.size()) {
        Resize(std::max(slots_.size() * 2, kFirstSlotCount));
    }
    const std::uint64_t hash = Hash(scope, name);
    const std::size_t slot = Probe(hash, scope, name);
    if (slots_[slot] != 0) {
        return entries_[slots_[slot] - 1].id;
    }
    entries_.push_back({static_cast<std::uint32_t>(name.data() - text_.data()),
                        static_cast<std::uint32_t>(name.size()), scope, id, hash});
    slots_[slot] = static_cast<std::uint32_t>(entries_.size());
    return id;
}

std::uint32_t NameIndex::Find(std::uint32_t scope, std::string_view name) const {
    if (slots_.empty()) {
        return kMissing;
    }
    const std::uint32_t held = slots_[Probe(Hash(scope, name), scope, name)];
    return held == 0 ? kMissing : entries_[held - 1].id;
}

}  // namespace base::profile
