/*
 * Coalesces progress reports from download threads: ShowProgress stores the newest figures under
 * the mutex and, when no refresh is pending, queues a timer; Refresh later copies the figures,
 * clears the flag and updates the label and bar.
 */
#include "updater/progress_display.h"

#include "updater/progress.h"

#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QString>
#include <QTimer>

ProgressDisplay::ProgressDisplay(QLabel& label, QProgressBar& bar, QObject* parent)
    : QObject(parent), label_(label), bar_(bar) {}

void ProgressDisplay::ShowProgress(std::int64_t total, std::int64_t done, std::int32_t elapsed,
                                   std::int64_t received) {
    {
        std::lock_guard lock(mutex_);
        latest_ = {total, done, elapsed, received};
        // While a refresh is pending, newer figures only replace latest_, so at most one refresh
        // is queued at a time.
        if (refreshPending_)
            return;
        refreshPending_ = true;
    }
    // The queued call runs the lambda on this object's thread, so the timer is started there and
    // not on the calling download thread.
    QMetaObject::invokeMethod(
        this, [this] { QTimer::singleShot(kRefreshMilliseconds, this, &ProgressDisplay::Refresh); },
        Qt::QueuedConnection);
}

void ProgressDisplay::Refresh() {
    Figures figures;
    {
        std::lock_guard lock(mutex_);
        figures = latest_;
        // The flag is cleared together with the copy, so any report after this point queues the
        // next refresh.
        refreshPending_ = false;
    }
    label_.setText(QString::fromStdString(
        ProgressText(figures.total, figures.done, figures.elapsed, figures.received)));
    SetBarPosition(bar_, figures.done, figures.total);
}
