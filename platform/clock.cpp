#include "platform/clock.h"
#include "platform/test_clock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace platform {

void ProcessPendingEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void WaitProcessingEvents(int milliseconds) {
    if (TestClock().wait) {
        TestClock().wait(milliseconds);
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(std::max(0, milliseconds), &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace platform
