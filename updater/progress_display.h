#pragma once
// Shows the download figures in the status label and the progress bar. The downloads
// report after every block from their own threads; the window shows the newest figures at
// most every kRefreshMilliseconds, so the display never slows the transfer down.

#include <QObject>

#include <cstdint>
#include <mutex>

class QLabel;
class QProgressBar;

class ProgressDisplay : public QObject {
public:
    static constexpr int kRefreshMilliseconds = 40;

    ProgressDisplay(QLabel& label, QProgressBar& bar, QObject* parent);

    // The progress routine of the downloads; callable from any thread.
    void ShowProgress(std::int64_t total, std::int64_t done, std::int32_t elapsed,
                      std::int64_t received);

private:
    struct Figures {
        std::int64_t total = 0;
        std::int64_t done = 0;
        std::int32_t elapsed = 0;
        std::int64_t received = 0;
    };

    void Refresh();

    QLabel& label_;
    QProgressBar& bar_;
    std::mutex mutex_;
    Figures latest_;
    bool refreshPending_ = false;
};
