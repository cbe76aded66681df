#include "launcher/core/settings.h"

#include "base/numbers.h"
#include "base/profile.h"
#include "base/text_codec.h"
#include "platform/files.h"
#include "platform/profile_file.h"

#include <utility>

namespace {

constexpr const char* kSection = "data";

// Makes folder and the folders above it that are missing. A folder above that cannot be
// made shows in the failure of the one below it.
platform::OsResult makeFolders(const std::string& folder) {
    for (std::size_t end = folder.find_first_of("/\\", 1); end != std::string::npos;
         end = folder.find_first_of("/\\", end + 1))
        (void)platform::MakeFolder(folder.substr(0, end));
    return platform::MakeFolder(folder);
}

SettingsFileRead unavailable(platform::OsResult failure) {
    SettingsFileRead read;
    read.outcome = SettingsFileRead::Outcome::Unavailable;
    read.failure = std::move(failure);
    return read;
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

SettingsFileRead LoadSettingsFile(const std::string& settingsPath) {
    if (platform::OsResult made = makeFolders(platform::FolderOf(settingsPath)); !made)
        return unavailable(std::move(made));
    if (!platform::FileExists(settingsPath)) {
        if (platform::OsResult written =
                platform::WriteWholeFile(settingsPath, SettingsDefaultText());
            !written)
            return unavailable(std::move(written));
    }
    platform::ProfileText text = platform::ReadProfileText(settingsPath);
    if (!text.ok())
        return unavailable(platform::OsResult::Failure(text.errorNumber, settingsPath));
    const base::ProfileDocument file = base::ProfileDocument::FromText(std::move(text.text));
    SettingsFileRead read;
    if (ReadTextKey(file, "Author") != SettingsMarker) {
        read.outcome = SettingsFileRead::Outcome::NotOurs;
        return read;
    }
    Settings& values = read.values;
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
    return read;
}

std::string SettingsFileErrorText(const std::string& settingsPath) {
    return settingsPath + " 文件读取出错，可能因为该文件已经被修改或者损坏，请尝试删除该文件。";
}

std::string SettingsUnavailableText(const std::string& settingsPath,
                                    const platform::OsResult& failure) {
    std::string text = "无法创建或读取设置文件 " + settingsPath;
    if (!failure.subject().empty() && failure.subject() != settingsPath)
        text += "（" + failure.subject() + "）";
    return platform::WithReason(text + "。", failure.errorNumber());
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
