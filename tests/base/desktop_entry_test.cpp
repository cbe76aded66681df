// The text rules of desktop entry files: the [Desktop Entry] group, string escapes,
// localized keys, and the Exec key's quoting and field codes.

#include "base/desktop_entry.h"

#include "base/shell_words.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace base {
namespace {

using Words = std::vector<std::string>;

// Returns the key's value from the [Desktop Entry] group, or nullopt when the key is missing. When
// parsing fails it returns the marker "<unparsed>", so a failed parse differs from a missing key
// in comparisons.
std::optional<std::string> Value(std::string_view text, std::string_view key) {
    const auto entry = DesktopEntry::Parse(text);
    return entry ? entry->String(key) : std::optional<std::string>("<unparsed>");
}

TEST(DesktopEntry, ReadsTheDesktopEntryGroup) {
    // Covers a UTF-8 byte order mark, comments and blank lines before the group, CRLF endings,
    // indented comments, blanks around '=', an empty value, a repeated key, and a later group.
    const std::string text =
        "\xEF\xBB\xBF# A comment before the group\n"
        "\n"
        "[Desktop Entry]\r\n"
        "Type=Application\r\n"
        "  # an indented comment\n"
        "Name = Spaced  \n"
        "Exec=app %U\n"
        "Name[zh_CN]=应用\n"
        "Empty=\n"
        "Twice=first\n"
        "Twice=second\n"
        "\n"
        "[Desktop Action New]\n"
        "Name=Not this one\n"
        "Exec=other\n";
    const auto entry = DesktopEntry::Parse(text);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->String("Type"), "Application");
    EXPECT_EQ(entry->String("Name"), "Spaced  ");  // blanks after the value are its own
    EXPECT_EQ(entry->String("Exec"), "app %U");
    EXPECT_EQ(entry->String("Name[zh_CN]"), "应用");
    EXPECT_EQ(entry->String("Empty"), "");
    // For a repeated key, the later line wins. Keys of the later action group are not seen.
    EXPECT_EQ(entry->String("Twice"), "second");
    EXPECT_EQ(entry->String("Missing"), std::nullopt);
    EXPECT_EQ(entry->String("type"), std::nullopt);  // keys are case-sensitive
}

TEST(DesktopEntry, RefusesTextThatIsNoDesktopEntry) {
    // Refused in order: empty text, comments only, an entry before any group, another group before
    // [Desktop Entry], a different group name, a line that is no entry, an empty key, three
    // malformed locale brackets, an unclosed header, and binary data.
    const char* const damaged[] = {
        "",
        "# only a comment\n",
        "Name=before any group\n[Desktop Entry]\nType=Application\n",
        "[Desktop Action x]\nName=a\n[Desktop Entry]\nType=Application\n",
        "[KDE Desktop Entry]\nType=Application\n",
        "[Desktop Entry]\nType=Application\nthis line is no entry\n",
        "[Desktop Entry]\n=no key\n",
        "[Desktop Entry]\nName[=x\n",
        "[Desktop Entry]\nName[]=x\n",
        "[Desktop Entry]\nName[zh_CN=x\n",
        "[Desktop Entry\nType=Application\n",
        "\x7F"
        "ELF\x02\x01\x01",
    };
    for (const char* text : damaged)
        EXPECT_FALSE(DesktopEntry::Parse(text)) << text;
    // A damaged line in a later group does not matter: that group is not read.
    EXPECT_TRUE(DesktopEntry::Parse("[Desktop Entry]\nType=Link\n[Other]\ngarbage\n"));
    // A file cut off in the middle of a line keeps what it has.
    EXPECT_EQ(Value("[Desktop Entry]\nType=Applic", "Type"), "Applic");
}

TEST(DesktopEntry, ResolvesStringEscapes) {
    struct Case {
        const char* raw;
        const char* value;
    };
    const Case cases[] = {
        {R"(a\sb)", "a b"},
        {R"(line\nbreak)", "line\nbreak"},
        {R"(tab\there)", "tab\there"},
        {R"(cr\r)", "cr\r"},
        {R"(back\\slash)", "back\\slash"},
        {R"(\\s)", "\\s"},
        {R"(keep\q \" \$)", "keep\\q \\\" \\$"},
        {R"(end\)", "end\\"},
        {R"(\s\s)", "  "},
        {"中文\\s文字", "中文 文字"},
    };
    // Checked both directly and through Parse, so parsed values get the same unescaping.
    for (const Case& c : cases) {
        EXPECT_EQ(UnescapeDesktopString(c.raw), c.value) << c.raw;
        EXPECT_EQ(Value(std::string("[Desktop Entry]\nKey=") + c.raw + "\n", "Key"), c.value);
    }
}

// The Name[ko] bytes are not valid UTF-8.
TEST(DesktopEntry, LocalizedValuesFollowTheLocale) {
    const auto entry = DesktopEntry::Parse(
        "[Desktop Entry]\n"
        "Name=Files\n"
        "Name[zh_CN]=文件\n"
        "Name[zh]=文件（中文）\n"
        "Name[sr]=Датотеке\n"
        "Name[sr@latin]=Datoteke\n"
        "Name[sr_RS@latin]=Datoteke RS\n"
        "Name[de_DE]=Dateien\n"
        "Name[ja_JP.UTF-8]=ファイル\n"
        "Name[pt_BR.UTF-8@x]=Arquivos x\n"
        "Name[ko]=\xC6\xC4\xC0\xCF\n");  // in EUC-KR, not UTF-8
    ASSERT_TRUE(entry);
    struct Case {
        const char* locale;
        const char* name;
    };
    // Locale matching ignores the encoding part. It tries lang_COUNTRY@MODIFIER, then
    // lang_COUNTRY, then lang@MODIFIER, then lang, then the plain key: sr_ME@latin falls to
    // sr@latin, de_DE@euro to de_DE, zh_TW to zh, and de_AT to the plain Name. A key written with
    // an encoding (ja_JP.UTF-8) still matches ja_JP. C, POSIX and the empty locale give the plain
    // value. For ko, the non-UTF-8 value is passed over for the plain Name.
    const Case cases[] = {
        {"zh_CN", "文件"},
        {"zh_CN.UTF-8", "文件"},
        {"zh_CN.GB18030", "文件"},
        {"zh_TW.UTF-8", "文件（中文）"},
        {"zh", "文件（中文）"},
        {"C", "Files"},
        {"C.UTF-8", "Files"},
        {"POSIX", "Files"},
        {"", "Files"},
        {"en_US.UTF-8", "Files"},
        {"sr_RS.UTF-8@latin", "Datoteke RS"},
        {"sr_RS@latin", "Datoteke RS"},
        {"sr_ME@latin", "Datoteke"},
        {"sr_RS", "Датотеке"},
        {"sr@latin", "Datoteke"},
        {"de_DE@euro", "Dateien"},
        {"de_AT", "Files"},
        {"ja_JP.UTF-8", "ファイル"},
        {"ja_JP", "ファイル"},
        {"pt_BR@x", "Arquivos x"},
        {"ko_KR.UTF-8", "Files"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(entry->LocaleString("Name", c.locale), c.name) << c.locale;
    // A key missing in every form gives no value, not an empty string.
    EXPECT_EQ(entry->LocaleString("Comment", "zh_CN"), std::nullopt);
}

TEST(DesktopEntry, BooleansAreTrueOnlyWhenSaid) {
    // Only "true" and "1", with blanks allowed around them, count as true. "True", "yes", an empty
    // value and a missing key are false.
    const auto entry = DesktopEntry::Parse(
        "[Desktop Entry]\nA=true\nB=false\nC=1\nD=True\nE=yes\nF=\nG=  true \t\nH=1 \n");
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->Boolean("A"));
    EXPECT_TRUE(entry->Boolean("G"));
    EXPECT_TRUE(entry->Boolean("H"));
    EXPECT_FALSE(entry->Boolean("B"));
    EXPECT_TRUE(entry->Boolean("C"));
    EXPECT_FALSE(entry->Boolean("D"));
    EXPECT_FALSE(entry->Boolean("E"));
    EXPECT_FALSE(entry->Boolean("F"));
    EXPECT_FALSE(entry->Boolean("Missing"));
}

// ExecWords splits an Exec value into argument words; the second argument supplies the field-code
// values, empty here.
TEST(ExecWords, SplitsAndUnquotesArguments) {
    struct Case {
        const char* exec;
        Words words;
    };
    // Inside double quotes, a backslash escapes only the quote, backtick, dollar and backslash,
    // and stays before anything else. Outside quotes it escapes any character and is dropped.
    // Single quotes are literal, adjacent quoted parts join into one word, and shell characters
    // are never interpreted. A '#' that starts a word comments out the rest of the line.
    // Backslash-newline joins lines.
    const Case cases[] = {
        {"", {}},
        {"app", {"app"}},
        {"  app \t --flag   value  ", {"app", "--flag", "value"}},
        {R"(app "two words" "")", {"app", "two words", ""}},
        {R"(app "a\"b" "\`id\`" "\$HOME" "back\\slash")",
         {"app", "a\"b", "`id`", "$HOME", "back\\slash"}},
        {R"(app "keep\q")", {"app", "keep\\q"}},
        {R"(sh -c "echo 'hi' > /tmp/x; ls | wc")", {"sh", "-c", "echo 'hi' > /tmp/x; ls | wc"}},
        {R"(app --opt="with space"x)", {"app", "--opt=with spacex"}},
        {"env LANG=C app=1 a/b:c,d.e+f@g", {"env", "LANG=C", "app=1", "a/b:c,d.e+f@g"}},
        {"应用 参数", {"应用", "参数"}},
        {R"(sh -c 'echo "$HOME" \ > ~/x; ls | wc')",
         {"sh", "-c", R"(echo "$HOME" \ > ~/x; ls | wc)"}},
        {R"(app a\ b \"q\" \\ \$x back\slash)", {"app", "a b", "\"q\"", "\\", "$x", "backslash"}},
        {"app ~/file $HOME a;b a|b a&b a>b (x) *.txt `id`",
         {"app", "~/file", "$HOME", "a;b", "a|b", "a&b", "a>b", "(x)", "*.txt", "`id`"}},
        {R"(app 'it'\''s' "a"'b'c)", {"app", "it's", "abc"}},
        {"app a#b #comment\nnext", {"app", "a#b", "next"}},
        {"app \"joined\\\nline\" cont\\\ninued", {"app", "joinedline", "continued"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExecWords(c.exec, {}), c.words) << c.exec;
}

TEST(ExecWords, RefusesValuesThatBreakTheQuotingRules) {
    const char* const bad[] = {
        R"(app "never closed)", R"(app "ends in an escape\")", "app 'never closed",
        R"(app 'a'\'')",        "app ends in a backslash\\",
    };
    for (const char* exec : bad)
        EXPECT_EQ(ExecWords(exec, {}), std::nullopt) << exec;
}

TEST(ExecWords, ExpandsFieldCodes) {
    // The three fields feed %i, %c and %k, in that order.
    const ExecFieldValues values{"app-icon", "My App", "/usr/share/applications/app.desktop"};
    const ExecFieldValues noIcon{"", "My App", "/x.desktop"};
    struct Case {
        const char* exec;
        ExecFieldValues values;
        Words words;
    };
    // With no files given, %f, %F, %u and %U, like the codes %d %D %n %N %v %m, expand to nothing.
    // A code that is a whole word removes the word, but inside a word it leaves the rest
    // ("--file="). A whole-word %i becomes "--icon" and the icon, or nothing when the icon is
    // empty. "%%" gives "%", an unknown "%x" is dropped, and a lone trailing "%" is kept. A quoted
    // "%f" is removed, while a literal "" stays an empty word.
    const Case cases[] = {
        {"app %f", values, {"app"}},
        {"app %F %u %U", values, {"app"}},
        {"app %d %D %n %N %v %m -x", values, {"app", "-x"}},
        {"app --file=%f --url=%u", values, {"app", "--file=", "--url="}},
        {"app %i", values, {"app", "--icon", "app-icon"}},
        {"app %i %U", noIcon, {"app"}},
        {"app -x%i", values, {"app", "-x"}},
        {"app --name %c", values, {"app", "--name", "My App"}},
        {"app \"%c\"", values, {"app", "My App"}},
        {"app --desktop=%k", values, {"app", "--desktop=/usr/share/applications/app.desktop"}},
        {"app 100%% %%f", values, {"app", "100%", "%f"}},
        {"app %x %", values, {"app", "%"}},
        {"app \"%f\"", values, {"app"}},
        {"app %f%u \"\" %c", noIcon, {"app", "", "My App"}},
        {"app %c", ExecFieldValues{}, {"app"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExecWords(c.exec, c.values), c.words) << c.exec;
}

TEST(ExecWords, WordsSurviveTheLaunchersQuoting) {
    const auto words = ExecWords(R"(app "it's" "a \"b\"" "\$x" "\\" "" 中文 "two  spaces" --k=%k)",
                                 {"", "", "/it's here.desktop"});
    ASSERT_TRUE(words);
    // Joining the words with shell quoting and splitting them again must give the same words.
    EXPECT_EQ(SplitShellWords(JoinShellWords(*words)), *words);
}

}  // namespace
}  // namespace base

namespace base {
namespace {

TEST(ExecValue, EveryWordComesBackThroughTheReadingRules) {
    const std::vector<std::string> words = {"/opt/my apps/启动 器", "it's", "a \"b\" `c` $d",
                                            "back\\slash \\\\two",  "100%", "%f",
                                            "line\nbreak\ttab",     "",     "-lead"};
    // ExecValue builds an Exec value from words. The value has no raw newline, so it fits on one
    // line of the file.
    const std::string value = ExecValue(words);
    EXPECT_EQ(value.find('\n'), std::string::npos);
    // The words, including the empty one and the "%f" word, must come back unchanged, so ExecValue
    // must escape '%' and the characters special to both reading steps.
    EXPECT_EQ(ExecWords(UnescapeDesktopString(value), {}), words);
}

}  // namespace
}  // namespace base
