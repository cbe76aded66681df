// The launcher: categories of launch items in one window, with a tray icon.

#include "launcher/app/main_window.h"
#include "platform/termination.h"
#include "platform/translations.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool restarted = IsRestartCommandLine(argc, argv);
    platform::InstallQtTranslations(app);  // without its files the buttons stay English
    QApplication::setWindowIcon(QIcon(":/launcher/launcher.png"));
    QApplication::setQuitOnLastWindowClosed(false);  // hidden in the tray is still running

    MainWindow window(restarted);
    platform::OnTerminationRequest(&window, [&window] { window.destroyWindow(); });
    // A session that ends asks to save first; the window is closed without a question.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window,
                     [&window] { window.saveAll(); });
    window.show();
    return QApplication::exec();
}
