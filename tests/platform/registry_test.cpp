// The registry routines on Linux: values under a "Run" key are the user's autostart
// entries, written, read back and removed in a temporary configuration folder.

#include "platform/registry.h"

#include "base/desktop_entry.h"
#include "platform/autostart.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace platform {
namespace {

// The bracketed last part is the value name, which becomes OlvadiII.desktop under the autostart
// folder.
constexpr const char* kRunValue =
    R"(HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\Run\[OlvadiII])";

// XDG_CONFIG_HOME points at a config subfolder that does not exist yet, so a test can see whether
// anything made it. The destructor unsets the variable again.
struct ConfigFolder {
    QTemporaryDir root;
    ConfigFolder() {
        ::setenv("XDG_CONFIG_HOME", (root.path() + "/config").toUtf8().constData(), 1);
    }
    ~ConfigFolder() { ::unsetenv("XDG_CONFIG_HOME"); }
};

TEST(Registry, ARunValueIsTheAutostartEntryOfItsProgram) {
    ConfigFolder config;
    // Quotes, spaces, non-ASCII text, $( ), backticks and % must all survive the Exec line, so
    // ExecWords has to give the path back as a single word.
    const std::string program = "/opt/my \"apps\"/启动 $(x) `y` 100%/launcher";
    EXPECT_FALSE(RegistryValueExists(kRunValue));
    EXPECT_FALSE(DeleteRegistryValue(kRunValue));  // nothing to delete

    ASSERT_TRUE(WriteRegistryText(kRunValue, program));
    EXPECT_TRUE(RegistryValueExists(kRunValue));
    const std::string entryPath = AutoStartEntryPath("[OlvadiII]");
    EXPECT_EQ(entryPath, (config.root.path() + "/config/autostart/OlvadiII.desktop").toStdString());
    QFile file(QString::fromStdString(entryPath));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::optional<base::DesktopEntry> entry =
        base::DesktopEntry::Parse(file.readAll().toStdString());
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->String("Type"), "Application");
    const auto words = base::ExecWords(*entry->String("Exec"), {});
    EXPECT_EQ(words, std::vector<std::string>{program});

    EXPECT_TRUE(DeleteRegistryValue(kRunValue));
    EXPECT_FALSE(RegistryValueExists(kRunValue));
}

TEST(Registry, OtherPathsTouchNothing) {
    ConfigFolder config;
    // The short HKLM form, a key other than Run, a bare name and an empty value name after Run are
    // all rejected.
    for (const char* path : {R"(HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Run\[OlvadiII])",
                             R"(HKEY_CURRENT_USER\Software\Other\[OlvadiII])", "[OlvadiII]",
                             R"(HKEY_CURRENT_USER\Run\)"}) {
        EXPECT_FALSE(WriteRegistryText(path, "/bin/true")) << path;
        EXPECT_FALSE(RegistryValueExists(path)) << path;
        EXPECT_FALSE(DeleteRegistryValue(path)) << path;
    }
    // None of the rejected paths may create the configuration folder.
    EXPECT_FALSE(QDir(config.root.path() + "/config").exists());
}

TEST(Registry, AnAutostartFolderThatCannotBeMadeFailsQuietly) {
    ConfigFolder config;
    QDir(config.root.path()).mkpath("config");
    // A plain file named autostart stops the folder from being made, so the write returns false
    // instead of failing loudly.
    QFile blocker(config.root.path() + "/config/autostart");  // a file where the folder goes
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(WriteRegistryText(kRunValue, "/bin/true"));
    EXPECT_FALSE(RegistryValueExists(kRunValue));
}

}  // namespace
}  // namespace platform
