#include "launcher/app/window_frame.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

WindowFrame::WindowFrame(QWidget* window) : window_(window) {
    window_->resize(kDesignedSize - frame_);
    window_->setMinimumSize(kMinimumSize - frame_);
}

QSize WindowFrame::outerSize() const {
    return window_->size() + frame_;
}

void WindowFrame::resizeOuter(QSize outer) {
    if (const QScreen* shown = window_->screen())
        outer = outer.boundedTo(shown->availableGeometry().size());
    window_->resize(outer - frame_);
}

void WindowFrame::followReportedFrame() {
    const QSize reported = window_->frameGeometry().size() - window_->size();
    if (reported.isNull() || reported == frame_)
        return;
    const QSize outer = outerSize();
    frame_ = reported;
    window_->setMinimumSize(kMinimumSize - frame_);
    if (!(window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        window_->resize(outer - frame_);
}

void WindowFrame::centre() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect outer(QPoint(), outerSize());
        outer.moveCenter(screen->availableGeometry().center());
        window_->move(outer.topLeft());
    }
}
