// Preloaded into a Qt Widgets program (LD_PRELOAD): when the program's first window has been
// painted and flushed, writes the process's peak resident memory in KiB on standard output
// and ends the process at once. The program's own start-up code runs unchanged; the time
// from its start to its end is measured from outside.

#include "bench/peak_memory.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <unistd.h>
#include <cstdio>

namespace {

class FirstFrame : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!seen_ && event->type() == QEvent::Paint) {
            const auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget->isWindow()) {
                seen_ = true;
                // Queued: runs once this paint and its flush to the screen are done.
                QMetaObject::invokeMethod(this, &FirstFrame::report, Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    static void report() {
        std::printf("%ld\n", bench::PeakResidentKib());
        std::fflush(stdout);
        _exit(0);
    }

    bool seen_ = false;
};

void watchFirstFrame() {
    QCoreApplication::instance()->installEventFilter(new FirstFrame);
}

// Before main: the watch is set up as soon as the program makes its application object.
[[maybe_unused]] const bool registered = [] {
    qAddPreRoutine(watchFirstFrame);
    return true;
}();

}  // namespace
