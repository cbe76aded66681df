#include "launcher/core/settings.h"

#include "base/numbers.h"
#include "base/profile.h"
#include "base/text_codec.h"
#include "platform/files.h"
#include "platform/profile_file.h"

#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace {

constexpr const char* kSection = "data";
constexpr const char* kMarkerKey = "Author";
constexpr const char* kWidthKey = "Width";
constexpr const char* kHeightKey = "Height";

// Where the value of a key lives while the launcher runs, which is also its kind: the
// marker, a side of the window's outer size (the window keeps it), or a flag ("1" or "0"),
// a number or a text of Settings.
struct Marker {};
enum class WindowSide { Width, Height };
using KeyField = std::variant<Marker, WindowSide, bool Settings::*, std::int32_t Settings::*,
                              std::string Settings::*>;

struct SettingsKey {
    const char* name;
    KeyField field;
    std::string defaultValue;
    bool inDefaultFile;  // whether the file made at the first start holds the key
};

// The keys of section "data" in the order the file holds them. A key that is missing reads
// as its kind's empty value ("0" or ""), not as its default.
const std::vector<SettingsKey>& settingsKeys() {
    static const std::vector<SettingsKey> keys = {
        {kMarkerKey, Marker{}, SettingsMarker, true},
        {"Diaphaneity", &Settings::Diaphaneity, "0", true},
        {kWidthKey, WindowSide::Width, std::to_string(kDesignedWindowSize.width), true},
        {kHeightKey, WindowSide::Height, std::to_string(kDesignedWindowSize.height), true},
        {"Ctrl", &Settings::Ctrl, "0", true},
        {"Alt", &Settings::Alt, "0", true},
        {"Shift", &Settings::Shift, "0", true},
        {"Key", &Settings::Key, "0", true},
        {"ClassFont", &Settings::ClassFont, "宋体", true},
        {"ClassFontBold", &Settings::ClassFontBold, "0", true},
        {"ClassFontColor", &Settings::ClassFontColor, "0", true},
        {"ClassBgColor", &Settings::ClassBgColor, "33023", true},
        {"ItemFont", &Settings::ItemFont, "宋体", true},
        {"ItemFontBold", &Settings::ItemFontBold, "0", true},
        {"ItemFontColor", &Settings::ItemFontColor, "0", false},
    };
    return keys;
}

// Reads the values of Settings that the file holds.
void readValues(const base::ProfileDocument& file, Settings& values) {
    for (const SettingsKey& key : settingsKeys()) {
        if (const auto flag = std::get_if<bool Settings::*>(&key.field))
            values.*(*flag) = ReadBooleanKey(file, key.name);
        else if (const auto number = std::get_if<std::int32_t Settings::*>(&key.field))
            values.*(*number) = ReadNumberKey(file, key.name);
        else if (const auto text = std::get_if<std::string Settings::*>(&key.field))
            values.*(*text) = ReadTextKey(file, key.name);
    }
}

// The text a key is written with.
std::string valueText(const SettingsKey& key, const Settings& values, int windowWidth,
                      int windowHeight) {
    if (std::holds_alternative<Marker>(key.field))
        return SettingsMarker;
    if (const auto side = std::get_if<WindowSide>(&key.field))
        return std::to_string(*side == WindowSide::Width ? windowWidth : windowHeight);
    if (const auto flag = std::get_if<bool Settings::*>(&key.field))
        return values.*(*flag) ? "1" : "0";
    if (const auto number = std::get_if<std::int32_t Settings::*>(&key.field))
        return std::to_string(values.*(*number));
    return values.*std::get<std::string Settings::*>(key.field);
}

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

std::string SettingsDefaultText() {
    std::string text = "[data]\r\n";
    for (const SettingsKey& key : settingsKeys())
        if (key.inDefaultFile)
            text += std::string(key.name) + "=" + key.defaultValue + "\r\n";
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
    if (ReadTextKey(file, kMarkerKey) != SettingsMarker) {
        read.outcome = SettingsFileRead::Outcome::NotOurs;
        return read;
    }
    readValues(file, read.values);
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

WindowSize ReadSavedWindowSize(const base::ProfileDocument& file) {
    return {ReadNumberKey(file, kWidthKey), ReadNumberKey(file, kHeightKey)};
}

std::string SettingsFileBytes(const Settings& values, int windowWidth, int windowHeight) {
    base::ProfileWriter file;
    for (const SettingsKey& key : settingsKeys())
        file.Set(kSection, key.name, valueText(key, values, windowWidth, windowHeight));
    return file.Bytes();
}
