#include "platform/translations.h"
#include "updater/start_updater.h"
#include "updater/updater_window.h"

#include <QApplication>

#include <stdlib.h>

#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // The launcher passes each token as an argument of its own, its folder whole. They are
    // taken before Qt removes the arguments that it knows.
    const std::vector<std::string> tokens(argv + 1, argv + argc);
    // The HTTP library brings GnuTLS along for protocols that the updater never asks for;
    // GnuTLS sets itself up as it is loaded unless told not to, which costs about 1 MiB of
    // memory for nothing. A GnuTLS that is used is set up by its user, so this is safe. Set
    // here, while no other thread reads the environment.
    setenv("GNUTLS_NO_IMPLICIT_INIT", "1", 0);
    QApplication app(argc, argv);
    platform::InstallQtTranslations(app);  // without its files the buttons stay English
    UpdaterWindow window;
    if (!StartUpdater(window, tokens))
        return 0;
    window.show();
    const int code = QApplication::exec();
    window.DeleteVersionFiles();
    // The update and download threads may still run when the window is closed mid-update:
    // end at once rather than destroy what they use.
    std::_Exit(code);
}
