/*
 * Asks fontconfig for the installed family that best matches a requested family name, favouring
 * fonts with Simplified Chinese coverage, and returns that family's name, or an empty string when
 * nothing matches.
 */
#include "platform/font_match.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace platform {
namespace {

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

const FcChar8* Text(const char* text) {
    return reinterpret_cast<const FcChar8*>(text);
}

}  // namespace

std::string MatchFontFamily(const std::string& name) {
    const Pattern pattern(FcPatternCreate());
    if (!pattern)
        return {};
    if (!name.empty())
        FcPatternAddString(pattern.get(), FC_FAMILY, Text(name.c_str()));
    // The lists show Chinese names: a font that lacks them is a poor stand-in for any name.
    FcPatternAddString(pattern.get(), FC_LANG, Text("zh-cn"));
    // Config substitution, then default substitution, fill in aliases and unset properties;
    // fontconfig expects both before FcFontMatch.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
    FcChar8* family = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &family) != FcResultMatch)
        return {};
    // Copied into the returned string here, before match, which owns family, is destroyed.
    return reinterpret_cast<const char*>(family);
}

}  // namespace platform
