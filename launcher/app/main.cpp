// The launcher: categories of launch items in one window, with a tray icon.

#include "launcher/app/command_line.h"
#include "launcher/app/launcher_instance.h"
#include "launcher/app/launcher_model.h"
#include "launcher/app/main_window.h"
#include "launcher/core/data_location.h"
#include "platform/single_instance.h"
#include "platform/termination.h"
#include "platform/translations.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include <cstdio>
#include <optional>
#include <string>

namespace {

// Writes text to stream; the exit code: 0, or 1 when it could not be written (a full disk).
int Print(std::FILE* stream, const std::string& text) {
    const bool written = std::fputs(text.c_str(), stream) >= 0 && std::fflush(stream) == 0;
    return written ? 0 : 1;
}

// Hands the request to the launcher that runs. The exit code when one runs: 0 when it
// carried the request out, 1 (with the reason on standard error) when it refused it or did
// not hear it; nothing when none runs.
std::optional<int> AskRunningLauncher(const std::string& request) {
    const platform::InstanceRequestResult result =
        platform::SendInstanceRequest(kWindowClassName, request);
    switch (result.delivery) {
        case platform::RequestDelivery::kDone:
            return 0;
        case platform::RequestDelivery::kNoHolder:
            return std::nullopt;
        case platform::RequestDelivery::kRefused:
            Print(stderr,
                  "launcher: the running launcher refused the request: " + result.reason + "\n");
            return 1;
        case platform::RequestDelivery::kNotDelivered:
            break;
    }
    Print(stderr,
          "launcher: the request did not reach the running launcher: " + result.reason + "\n");
    return 1;
}

// "--toggle" shows or hides the launcher that runs already, so that a key bound in the
// desktop's own keyboard settings does what the hotkey does; "--search TEXT" shows it with
// TEXT typed into its search. The exit code when a launcher runs, or when the text is too
// long for a request; nothing when this one is to start (and search, if asked to).
std::optional<int> ForwardToRunningLauncher(const LauncherCommandLine& command) {
    const std::string search = command.search.value_or("");
    if (search.size() > MaxSearchTextBytes()) {
        Print(stderr, "launcher: the search text is " + std::to_string(search.size()) +
                          " bytes long; at most " + std::to_string(MaxSearchTextBytes()) +
                          " are taken\n");
        return 1;
    }
    if (command.toggle)
        return AskRunningLauncher(kToggleRequest);
    if (!search.empty())
        return AskRunningLauncher(kSearchRequest + search);
    return std::nullopt;
}

// The app icon at every size rendered into the program. The images are read as the PNG files
// they are: a reader that may find the format itself loads every image format module first.
QIcon AppIcon() {
    QIcon icon;
    const QDir sizes(":/launcher/icons");
    for (const QString& name : sizes.entryList(QDir::Files)) {
        QImageReader reader(sizes.filePath(name), "png");
        reader.setAutoDetectImageFormat(false);
        if (const QImage image = reader.read(); !image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

}  // namespace

int main(int argc, char** argv) {
    const LauncherCommandLine command = ReadLauncherCommandLine(argc, argv);
    switch (command.action) {
        case LauncherCommandLine::Action::kHelp:
            return Print(stdout, LauncherUsage());
        case LauncherCommandLine::Action::kVersion:
            return Print(stdout, LauncherVersionLine());
        case LauncherCommandLine::Action::kUsageError:
            Print(stderr, "launcher: " + command.error + "\n" + LauncherUsage());
            return 2;
        case LauncherCommandLine::Action::kRun:
            break;
    }
    if (const std::optional<int> exitCode = ForwardToRunningLauncher(command))
        return *exitCode;
    QApplication app(argc, argv);
    const bool restarted = IsRestartCommandLine(argc, argv);
    platform::InstallQtTranslations(app);  // without its files the buttons stay English
    // The window class (X11) and the app id (Wayland) by which desktops find the desktop
    // entry and its icon.
    QApplication::setApplicationName(kCommandName);
    QGuiApplication::setDesktopFileName(kAppId);
    QApplication::setWindowIcon(AppIcon());
    QApplication::setQuitOnLastWindowClosed(false);  // hidden in the tray is still running

    LauncherModel model;
    MainWindow window(model, restarted);
    if (command.search && !command.search->empty())
        window.SearchFor(*command.search);
    platform::OnTerminationRequest(&window, [&window] { window.destroyWindow(); });
    // A session that ends asks to save first; the window is closed without a question.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window,
                     [&window] { window.saveAll(); });
    window.show();
    return QApplication::exec();
}
