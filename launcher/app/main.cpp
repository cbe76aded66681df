// The launcher: categories of launch items in one window, with a tray icon.

#include "launcher/app/launcher_instance.h"
#include "launcher/app/launcher_model.h"
#include "launcher/app/main_window.h"
#include "platform/single_instance.h"
#include "platform/termination.h"
#include "platform/translations.h"

#include <QApplication>
#include <QIcon>

#include <algorithm>
#include <string>
#include <string_view>

namespace {

// The text after "--search", on one line.
std::string SearchArgument(int argc, char** argv) {
    for (int at = 1; at + 1 < argc; ++at)
        if (std::string_view(argv[at]) == "--search") {
            std::string text = argv[at + 1];
            std::replace(text.begin(), text.end(), '\n', ' ');
            return text;
        }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    // "--toggle" shows or hides the launcher that runs already, so that a key bound in the
    // desktop's own keyboard settings does what the hotkey does. With no launcher running
    // this one starts as usual.
    const bool toggle = std::any_of(argv + 1, argv + argc, [](const char* argument) {
        return std::string_view(argument) == "--toggle";
    });
    if (toggle && platform::SendInstanceRequest(kWindowClassName, kToggleRequest))
        return 0;
    // "--search TEXT" shows the running launcher with TEXT typed into its search, or starts
    // one that searches once it has loaded.
    const std::string search = SearchArgument(argc, argv);
    if (!search.empty() && platform::SendInstanceRequest(kWindowClassName, kSearchRequest + search))
        return 0;
    QApplication app(argc, argv);
    const bool restarted = IsRestartCommandLine(argc, argv);
    platform::InstallQtTranslations(app);  // without its files the buttons stay English
    QApplication::setWindowIcon(QIcon(":/launcher/launcher.png"));
    QApplication::setQuitOnLastWindowClosed(false);  // hidden in the tray is still running

    LauncherModel model;
    MainWindow window(model, restarted);
    if (!search.empty())
        window.SearchFor(search);
    platform::OnTerminationRequest(&window, [&window] { window.destroyWindow(); });
    // A session that ends asks to save first; the window is closed without a question.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window,
                     [&window] { window.saveAll(); });
    window.show();
    return QApplication::exec();
}
