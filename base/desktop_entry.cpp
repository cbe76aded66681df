#include "base/desktop_entry.h"

#include <algorithm>

#include "base/text_codec.h"

namespace base {
namespace {

constexpr std::string_view kMainGroup = "[Desktop Entry]";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The next line of text (without its line end); text keeps what follows.
std::string_view NextLine(std::string_view& text) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

bool IsGroupHeader(std::string_view line) {
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

// A key: a name of letters, digits and '-' (other characters but blanks, '=', '[' and ']'
// are allowed as well), optionally followed by [locale].
bool IsKey(std::string_view key) {
    const std::size_t open = key.find('[');
    const std::string_view name = key.substr(0, open);
    if (name.empty() || name.find_first_of(" \t=]") != std::string_view::npos)
        return false;
    if (open == std::string_view::npos)
        return true;
    const std::string_view locale = key.substr(open + 1);
    return locale.size() >= 2 && locale.back() == ']' &&
           locale.substr(0, locale.size() - 1).find_first_of("[] \t=") == std::string_view::npos;
}

// The key with the encoding part of its [locale] left out: Name[zh_CN.UTF-8] is Name[zh_CN],
// Name[sr_RS.UTF-8@latin] is Name[sr_RS@latin].
std::string KeyWithoutEncoding(std::string_view key) {
    const std::size_t open = key.find('[');
    const std::size_t dot = key.find('.', open == std::string_view::npos ? key.size() : open);
    if (dot == std::string_view::npos)
        return std::string(key);
    const std::size_t end = key.find_first_of("@]", dot);
    return std::string(key.substr(0, dot)) + std::string(key.substr(end));
}

// The locale's variants as keys take them, most specific first: LANG_COUNTRY@MODIFIER,
// LANG_COUNTRY, LANG@MODIFIER, LANG (those whose parts the locale has).
std::vector<std::string> LocaleVariants(std::string_view locale) {
    std::string_view modifier;
    if (const std::size_t at = locale.find('@'); at != std::string_view::npos) {
        modifier = locale.substr(at + 1);
        locale = locale.substr(0, at);
    }
    locale = locale.substr(0, locale.find('.'));  // the encoding plays no part
    std::string_view country;
    if (const std::size_t underscore = locale.find('_'); underscore != std::string_view::npos) {
        country = locale.substr(underscore + 1);
        locale = locale.substr(0, underscore);
    }
    const std::string lang(locale);
    if (lang.empty() || lang == "C" || lang == "POSIX")
        return {};
    std::vector<std::string> variants;
    if (!country.empty() && !modifier.empty())
        variants.push_back(lang + '_' + std::string(country) + '@' + std::string(modifier));
    if (!country.empty())
        variants.push_back(lang + '_' + std::string(country));
    if (!modifier.empty())
        variants.push_back(lang + '@' + std::string(modifier));
    variants.push_back(lang);
    return variants;
}

bool IsExecSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

// Characters that a backslash escapes inside a double-quoted Exec argument.
bool IsQuotedEscape(char c) {
    return c == '"' || c == '`' || c == '$' || c == '\\' || c == '\n';
}

// Reads a quoted part of a word from exec[i] (its opening quote) into word; i ends after
// the closing quote. False when the quote is never closed.
bool ReadQuoted(std::string_view exec, std::size_t& i, std::string& word) {
    const char quote = exec[i];
    for (++i; i < exec.size(); ++i) {
        const char c = exec[i];
        if (c == quote) {
            ++i;
            return true;
        }
        if (quote == '"' && c == '\\' && i + 1 < exec.size() && IsQuotedEscape(exec[i + 1])) {
            if (exec[++i] == '\n')
                continue;  // a backslash before a line break joins the lines
        }
        word += exec[i];
    }
    return false;
}

// Splits an Exec value into its words as the desktop's launcher does, never through a
// shell: blanks separate words; single quotes keep everything up to the next single quote;
// double quotes keep everything up to the next double quote, in which \" \` \$ \\ stand for
// the character; outside quotes a backslash keeps the next character (a backslash before a
// line break joins the lines); a # that begins a word begins a comment to the line's end.
// Other characters ($ ~ ; | and the like) are plain. nullopt for a quote that is never
// closed or a backslash at the end.
std::optional<std::vector<std::string>> SplitExec(std::string_view exec) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (std::size_t i = 0; i < exec.size();) {
        const char c = exec[i];
        if (IsExecSeparator(c) || (c == '#' && !inWord)) {
            if (inWord)
                words.push_back(std::move(word));
            word.clear();
            inWord = false;
            i = c == '#' ? std::min(exec.find('\n', i), exec.size()) : i + 1;
            continue;
        }
        inWord = true;
        if (c == '"' || c == '\'') {
            if (!ReadQuoted(exec, i, word))
                return std::nullopt;
            continue;
        }
        if (c == '\\') {
            if (++i == exec.size())
                return std::nullopt;  // nothing to escape
            if (exec[i] != '\n')
                word += exec[i];
            ++i;
            continue;
        }
        word += c;
        ++i;
    }
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

// A word with its field codes expanded (the codes that stand alone are handled before).
std::string ExpandCodes(std::string_view word, const ExecFieldValues& values) {
    std::string out;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] != '%' || i + 1 == word.size()) {
            out += word[i];
            continue;
        }
        const char code = word[++i];
        if (code == '%')
            out += '%';
        else if (code == 'c')
            out += values.name;
        else if (code == 'k')
            out += values.desktopFile;
        // %f %F %u %U %d %D %n %N %v %m, %i inside a word and unknown codes give nothing.
    }
    return out;
}

}  // namespace

std::optional<DesktopEntry> DesktopEntry::Parse(std::string_view text) {
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        text.remove_prefix(kByteOrderMark.size());
    DesktopEntry entry;
    bool inMainGroup = false;
    while (!text.empty()) {
        const std::string_view line = NextLine(text);
        const std::string_view trimmed = Trimmed(line);
        if (trimmed.empty() || trimmed.front() == '#')
            continue;
        if (IsGroupHeader(trimmed)) {
            if (inMainGroup)
                break;  // the next group: the [Desktop Entry] group is complete
            if (trimmed != kMainGroup)
                return std::nullopt;
            inMainGroup = true;
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inMainGroup || equals == std::string_view::npos)
            return std::nullopt;
        const std::string_view key = Trimmed(line.substr(0, equals));
        if (!IsKey(key))
            return std::nullopt;
        std::string_view value = line.substr(equals + 1);
        while (!value.empty() && IsBlank(value.front()))
            value.remove_prefix(1);
        // Name[ll_CC.ENC] counts as Name[ll_CC] unless the entry gives that key itself.
        const std::string plainKey = KeyWithoutEncoding(key);
        if (plainKey == key)
            entry.values_.insert_or_assign(plainKey, std::string(value));
        else
            entry.values_.try_emplace(plainKey, std::string(value));
    }
    if (!inMainGroup)
        return std::nullopt;
    return entry;
}

std::optional<std::string> DesktopEntry::String(std::string_view key) const {
    const auto found = values_.find(key);
    if (found == values_.end() || !IsUtf8(found->second))
        return std::nullopt;
    return UnescapeDesktopString(found->second);
}

std::optional<std::string> DesktopEntry::LocaleString(std::string_view key,
                                                      std::string_view locale) const {
    for (const std::string& variant : LocaleVariants(locale)) {
        if (auto value = String(std::string(key) + '[' + variant + ']'))
            return value;
    }
    return String(key);
}

bool DesktopEntry::Boolean(std::string_view key) const {
    const auto value = String(key);
    return value && (Trimmed(*value) == "true" || Trimmed(*value) == "1");
}

std::string UnescapeDesktopString(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[i + 1]) {
            case 's':
                out += ' ';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                out += '\\';
                continue;  // not an escape: the backslash stays
        }
        ++i;
    }
    return out;
}

std::optional<std::vector<std::string>> ExecWords(std::string_view exec,
                                                  const ExecFieldValues& values) {
    const auto split = SplitExec(exec);
    if (!split)
        return std::nullopt;
    std::vector<std::string> words;
    for (const std::string& word : *split) {
        if (word == "%i") {
            if (!values.icon.empty()) {
                words.push_back("--icon");
                words.push_back(values.icon);
            }
            continue;
        }
        std::string expanded = ExpandCodes(word, values);
        if (expanded.empty() && !word.empty())
            continue;  // only codes that stand for nothing: no empty argument is made
        words.push_back(std::move(expanded));
    }
    return words;
}

}  // namespace base

namespace base {

std::string ExecValue(const std::vector<std::string>& words) {
    std::string quoted;
    for (const std::string& word : words) {
        if (!quoted.empty())
            quoted += ' ';
        quoted += '"';
        for (const char c : word) {
            if (c == '"' || c == '`' || c == '$' || c == '\\')
                quoted += '\\';
            quoted += c == '%' ? "%%" : std::string(1, c);
        }
        quoted += '"';
    }
    std::string value;
    for (const char c : quoted) {
        switch (c) {
            case '\\':
                value += "\\\\";
                break;
            case '\n':
                value += "\\n";
                break;
            case '\r':
                value += "\\r";
                break;
            case '\t':
                value += "\\t";
                break;
            default:
                value += c;
        }
    }
    return value;
}

}  // namespace base
