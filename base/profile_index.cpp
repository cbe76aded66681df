#include "base/profile_index.h"

#include <bit>

#include "base/profile_syntax.h"

namespace base::profile {
namespace {

constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ull;

}  // namespace

std::uint64_t NameIndex::Hash(std::uint32_t scope, std::string_view name) {
    return (NameHash(name) ^ (scope + 1) * kGolden) * kGolden;
}

std::size_t NameIndex::Probe(std::uint64_t hash, std::uint32_t scope, std::string_view name) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hash >> shift_;; slot = (slot + 1) & mask) {
        const std::uint32_t held = slots_[slot];
        if (held == 0) {
            return slot;
        }
        const Entry& entry = entries_[held - 1];
        if (entry.hash == hash && entry.scope == scope && NamesEqual(entry.name, name)) {
            return slot;
        }
    }
}

void NameIndex::Grow() {
    const std::size_t size = slots_.empty() ? 16 : slots_.size() * 2;
    slots_.assign(size, 0);
    shift_ = 64 - static_cast<unsigned>(std::countr_zero(size));
    const std::size_t mask = size - 1;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        std::size_t slot = entries_[i].hash >> shift_;
        while (slots_[slot] != 0) {
            slot = (slot + 1) & mask;
        }
        slots_[slot] = static_cast<std::uint32_t>(i + 1);
    }
}

bool NameIndex::Add(std::uint32_t scope, std::string_view name, std::uint32_t id) {
    if ((entries_.size() + 1) * 2 > slots_.size()) {
        Grow();  // at most half full, so probes stay short
    }
    const std::uint64_t hash = Hash(scope, name);
    const std::size_t slot = Probe(hash, scope, name);
    if (slots_[slot] != 0) {
        return false;
    }
    entries_.push_back({hash, name, scope, id});
    slots_[slot] = static_cast<std::uint32_t>(entries_.size());
    return true;
}

std::optional<std::uint32_t> NameIndex::Find(std::uint32_t scope, std::string_view name) const {
    if (slots_.empty()) {
        return std::nullopt;
    }
    const std::uint32_t held = slots_[Probe(Hash(scope, name), scope, name)];
    return held == 0 ? std::nullopt : std::optional<std::uint32_t>(entries_[held - 1].id);
}

}  // namespace base::profile
