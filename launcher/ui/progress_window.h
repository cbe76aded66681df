#pragma once
// The small window that shows the progress of a long task on the window thread (the load
// of the store, the icon search of the item editor): a progress bar and a line of text.
// It is opened above the main window without modality and closed by destroying it.

#include <QWidget>

#include <cstdint>

class QLabel;
class QProgressBar;

class ProgressWindow : public QWidget {
    Q_OBJECT
public:
    ProgressWindow();

    QProgressBar* progressBar() const { return bar_; }
    QLabel* label() const { return label_; }

    // Opens a new progress window centred on owner; returns at once. It stays usable while
    // owner is disabled and goes with owner.
    static ProgressWindow* Open(QWidget* owner);

private:
    QProgressBar* bar_;
    QLabel* label_;
};

inline constexpr const char* kProgressWindowCaption = "Olvadi - 进度条";

// Sets the bar to done / total of its range by the one rule of both programs' bars
// (base::BarPosition): done * maximum / total, cut towards zero, held within the range.
void SetProgress(QProgressBar* bar, std::int64_t total, std::int64_t done);
