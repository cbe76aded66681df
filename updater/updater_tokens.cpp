/*
 * Turns the start tokens into the updater state, or into no state unless the first four are
 * non-empty and the first is the update marker.
 */
#include "updater/start_updater.h"

#include "base/numbers.h"

#include <algorithm>

namespace {

constexpr char kUpdateToken[] = "Zentra_Update";
constexpr std::size_t kTokenCount = 4;

}  // namespace

std::optional<UpdaterState> ReadUpdaterTokens(const std::vector<std::string>& tokens,
                                              const std::string& appDir) {
    // The size test comes first so begin() + kTokenCount never passes end(); tokens beyond the
    // fourth are ignored.
    if (tokens.size() < kTokenCount ||
        std::any_of(tokens.begin(), tokens.begin() + kTokenCount,
                    [](const std::string& token) { return token.empty(); }) ||
        tokens[0] != kUpdateToken)
        return std::nullopt;
    return UpdaterState{appDir, tokens[1], base::ReadNumber(tokens[2]), tokens[3]};
}
