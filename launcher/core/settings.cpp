#include "launcher/core/settings.h"

#include "base/numbers.h"
#include "base/profile.h"
#include "base/text_codec.h"
#include "platform/files.h"
#include "platform/profile_file.h"

namespace {

constexpr const char* kSection = "data";

// Makes folder and the folders above it that are missing; a failure shows in what follows.
void makeFolders(const std::string& folder) {
    for (std::size_t end = folder.find_first_of("/\\", 1); end != std::string::npos;
         end = folder.find_first_of("/\\", end + 1))
        platform::MakeFolder(folder.substr(0, end));
    platform::MakeFolder(folder);
}

// A failed write leaves no file; the marker test of the load then refuses it.
void writeDefaultFile(const std::string& settingsPath) {
    platform::WriteWholeFile(settingsPath, SettingsDefaultText());
}

}  // namespace

Settings& settings() {
    static Settings values;
    return values;
}

std::string SettingsDefaultText() {
    // clang-format off
    const std::string lines[] = {
        "[data]",
        std::string("Author=") + SettingsMarker,
        "Diaphaneity=0",
        "Width=600",
        "Height=340",
        "Ctrl=0",
        "Alt=0",
        "Shift=0",
        "Key=0",
        "ClassFont=宋体",
        "ClassFontBold=0",
        "ClassFontColor=0",
        "ClassBgColor=33023",
        "ItemFont=宋体",
        "ItemFontBold=0",
    };
    // clang-format on
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return base::EncodeCp936(text);
}

bool ReadBooleanKey(const base::ProfileDocument& file, const char* key) {
    return file.Read(kSection, key, "") == "1";
}

std::int32_t ReadNumberKey(const base::ProfileDocument& file, const char* key) {
    return base::ReadNumber(file.Read(kSection, key, ""));
}

std::string ReadTextKey(const base::ProfileDocument& file, const char* key) {
    return file.Read(kSection, key, "");
}

std::optional<Settings> LoadSettingsFile(const std::string& settingsPath) {
    makeFolders(platform::FolderOf(settingsPath));
    if (!platform::FileExists(settingsPath))
        writeDefaultFile(settingsPath);
    const base::ProfileDocument file = platform::LoadProfileFile(settingsPath);
    if (ReadTextKey(file, "Author") != SettingsMarker)
        return std::nullopt;
    Settings values;
    values.Ctrl = ReadBooleanKey(file, "Ctrl");
    values.Alt = ReadBooleanKey(file, "Alt");
    values.Shift = ReadBooleanKey(file, "Shift");
    values.Key = ReadNumberKey(file, "Key");
    values.ClassFont = ReadTextKey(file, "ClassFont");
    values.ClassFontBold = ReadBooleanKey(file, "ClassFontBold");
    values.ClassFontColor = ReadNumberKey(file, "ClassFontColor");
    values.ClassBgColor = ReadNumberKey(file, "ClassBgColor");
    values.ItemFont = ReadTextKey(file, "ItemFont");
    values.ItemFontBold = ReadBooleanKey(file, "ItemFontBold");
    values.ItemFontColor = ReadNumberKey(file, "ItemFontColor");
    values.Diaphaneity = ReadBooleanKey(file, "Diaphaneity");
    return values;
}

std::string SettingsFileErrorText(const std::string& settingsPath) {
    return settingsPath + " 文件读取出错，可能因为该文件已经被修改或者损坏，请尝试删除该文件。";
}

std::string SettingsFileBytes(const Settings& values, int windowWidth, int windowHeight) {
    auto flag = [](bool on) { return on ? "1" : "0"; };
    auto number = [](std::int32_t n) { return std::to_string(n); };
    base::ProfileWriter file;
    file.Set(kSection, "Author", SettingsMarker);
    file.Set(kSection, "Diaphaneity", flag(values.Diaphaneity));
    file.Set(kSection, "Width", number(windowWidth));
    file.Set(kSection, "Height", number(windowHeight));
    file.Set(kSection, "Ctrl", flag(values.Ctrl));
    file.Set(kSection, "Alt", flag(values.Alt));
    file.Set(kSection, "Shift", flag(values.Shift));
    file.Set(kSection, "Key", number(values.Key));
    file.Set(kSection, "ClassFont", values.ClassFont);
    file.Set(kSection, "ClassFontBold", flag(values.ClassFontBold));
    file.Set(kSection, "ClassFontColor", number(values.ClassFontColor));
    file.Set(kSection, "ClassBgColor", number(values.ClassBgColor));
    file.Set(kSection, "ItemFont", values.ItemFont);
    file.Set(kSection, "ItemFontBold", flag(values.ItemFontBold));
    file.Set(kSection, "ItemFontColor", number(values.ItemFontColor));
    return file.Bytes();
}
