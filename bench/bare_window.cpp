// The floor of the launcher's start: a bare Qt Widgets program, one application object and
// one shown window of the launcher's designed size. With "--label" the window also shows one
// line of Chinese text, the least that the launcher's first frame draws: the floor that
// includes setting up fonts for it.

#include "launcher/core/window_size.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(kDesignedWindowSize.width, kDesignedWindowSize.height);
    if (argc > 1 && std::strcmp(argv[1], "--label") == 0)
        (new QLabel(QString::fromUtf8("分类菜单 程序菜单"), &window))->move(4, 4);
    window.show();
    return QApplication::exec();
}
