// The floor of the launcher's start: a bare Qt Widgets program, one application object and
// one shown window of the launcher's designed size.

#include "launcher/core/window_size.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(kDesignedWindowSize.width, kDesignedWindowSize.height);
    window.show();
    return QApplication::exec();
}
