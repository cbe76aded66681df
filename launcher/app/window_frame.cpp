/*
 * Converts between the window's client size and its outer size by adding frame_, which is a
 * nominal frame until followReportedFrame learns the real one. resizeOuter remembers both the
 * requested size and the size it was held to on screen, so sizeToSave can return the request as
 * long as the window still has the held size.
 */
#include "launcher/app/window_frame.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

WindowFrame::WindowFrame(QWidget* window)
    : window_(window), asked_(kDesignedSize), given_(kDesignedSize) {
    window_->resize(kDesignedSize - frame_);
    window_->setMinimumSize(kMinimumSize - frame_);
}

QSize WindowFrame::outerSize() const {
    return window_->size() + frame_;
}

void WindowFrame::resizeOuter(QSize outer) {
    asked_ = outer.expandedTo(kMinimumSize);
    given_ = asked_;
    if (const QScreen* shown = window_->screen())
        given_ = given_.boundedTo(shown->availableGeometry().size()).expandedTo(kMinimumSize);
    window_->resize(given_ - frame_);
}

QSize WindowFrame::sizeToSave() const {
    const QSize outer = outerSize();
    // A size that differs from given_ means the user or the window manager changed it, so that
    // size wins over the request.
    return outer == given_ ? asked_ : outer;
}

void WindowFrame::followReportedFrame() {
    const QSize reported = window_->frameGeometry().size() - window_->size();
    // An empty difference means the frame is not reported yet; an unchanged one needs no work.
    if (reported.isNull() || reported == frame_)
        return;
    const QSize outer = outerSize();
    frame_ = reported;
    window_->setMinimumSize(kMinimumSize - frame_);
    // The outer size was taken with the old frame, so the client size is recomputed from it with
    // the new frame.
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
