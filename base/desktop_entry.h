#pragma once
// The text rules of desktop entry files (the freedesktop.org desktop entry format): the
// [Desktop Entry] group, its string escapes, localized keys and the Exec key's quoting and
// field codes. No file is read here.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace base {

class DesktopEntry {
public:
    // The [Desktop Entry] group of a desktop entry file's text. nullopt when the text is none:
    // its first group is not [Desktop Entry] or a line before the next group is neither blank,
    // a comment (#...) nor a Key=value or Key[locale]=value entry. Blanks around the '=' are
    // ignored; a key given twice keeps its last value; Key[ll_CC.ENCODING] is kept as
    // Key[ll_CC] unless the group has that key itself; later groups are not read. A UTF-8
    // byte order mark and CR LF line ends are accepted.
    static std::optional<DesktopEntry> Parse(std::string_view text);

    // The value of key (without [locale]) with the string escapes \s \n \t \r \\ resolved;
    // another backslash stays as it is. nullopt when the group lacks the key or its value is
    // not UTF-8 (an old entry in a legacy encoding).
    std::optional<std::string> String(std::string_view key) const;

    // The value of the variant of key that best matches the locale (LANG_COUNTRY.ENCODING@
    // MODIFIER, each part but LANG optional; the encoding is ignored, in the locale and in
    // the keys): key[LANG_COUNTRY@MODIFIER], key[LANG_COUNTRY], key[LANG@MODIFIER],
    // key[LANG], then key itself; a variant whose value String refuses is passed over. The
    // locales "C" and "POSIX" and an empty one take key itself.
    std::optional<std::string> LocaleString(std::string_view key, std::string_view locale) const;

    // Whether key is "true" (or "1"), blanks around it aside; false when it is anything else
    // or missing.
    bool Boolean(std::string_view key) const;

private:
    std::map<std::string, std::string, std::less<>> values_;  // "Key" or "Key[ll]" -> raw value
};

// Resolves the string escapes \s \n \t \r \\ of a value; other backslashes stay.
std::string UnescapeDesktopString(std::string_view value);

// What the Exec key's field codes stand for.
struct ExecFieldValues {
    std::string icon;         // the Icon key's value; "" when there is none
    std::string name;         // the translated Name (%c)
    std::string desktopFile;  // the location of the desktop file (%k)
};

// The words of an Exec value (its string escapes already resolved) with the field codes
// expanded, split as the desktop's launcher splits them, never through a shell: blanks
// (space, tab, line break) separate words; single quotes keep everything up to the next
// single quote; inside double quotes \" \` \$ \\ stand for the character (another
// backslash stays as it is); outside quotes a backslash keeps the next character; a # that
// begins a word begins a comment to the end of the line. Other characters ($ ~ ; | > and the
// like) are plain characters of their word: nothing is expanded or run. A quote that is
// never closed or a backslash at the end makes the value unparsable: nullopt.
// Field codes: %f %F %u %U and the deprecated %d %D %n %N %v %m stand for nothing (the
// launcher passes no files); a word that is only %i becomes the two words "--icon" and the
// icon when there is one; %c stands for the name, %k for the desktop file, %% for a percent
// sign; %i inside a word and unknown codes stand for nothing, and a percent sign at the end
// of a word stays. A word that expands to nothing disappears (a quoted "" stays, empty).
std::optional<std::vector<std::string>> ExecWords(std::string_view exec,
                                                  const ExecFieldValues& values);

}  // namespace base

namespace base {

// The Exec value that ExecWords (after UnescapeDesktopString) reads back as these words:
// each word in double quotes with " ` $ \ escaped, percent signs doubled, then the string
// escapes applied (a backslash doubled, line breaks and tabs as \n \r \t).
std::string ExecValue(const std::vector<std::string>& words);

}  // namespace base
