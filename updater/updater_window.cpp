/*
 * Builds the updater window from a read-only log box, a 0–100 progress bar and a status label at
 * fixed pixel places, and gives the bar and label to a ProgressDisplay that the progress callback
 * feeds. It also keeps the version file paths that DeleteVersionFiles removes.
 */
#include "updater/updater_window.h"

#include "updater/progress_display.h"

#include "platform/files.h"

#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QTextEdit>

namespace {

// The window's place and outer size, frame included.
constexpr QRect kOuterGeometry(50, 50, 300, 144);

// Names and places a child control in one expression so it can be used in the member initializer
// list.
template <typename Control>
Control* Place(Control* control, const char* name, int x, int y, int width, int height) {
    control->setObjectName(QString::fromUtf8(name));
    control->setGeometry(x, y, width, height);
    return control;
}

}  // namespace

UpdaterWindow::UpdaterWindow()
    : log_(Place(new QTextEdit(this), "超级编辑框", 2, 1, 290, 72)),
      bar_(Place(new QProgressBar(this), "进度条", 2, 74, 290, 20)),
      label_(Place(new QLabel(QStringLiteral("检查版本中.."), this), "标签", 2, 95, 290, 20)),
      display_(new ProgressDisplay(*label_, *bar_, this)) {
    setWindowTitle(QStringLiteral("OlvadiII - 自动更新"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    log_->setReadOnly(true);
    log_->setLineWrapMode(QTextEdit::WidgetWidth);
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setTextVisible(false);
    // Until shown, the fixed size is the outer size; showEvent then subtracts the frame, e.g. a
    // 16x39 frame leaves 284x105.
    move(kOuterGeometry.topLeft());
    setFixedSize(kOuterGeometry.size());
}

void UpdaterWindow::showEvent(QShowEvent* event) {
    // The frame is known once the window is shown: keep the outer size at 300x144.
    const QSize frame = frameGeometry().size() - geometry().size();
    setFixedSize(kOuterGeometry.size() - frame);
    QWidget::showEvent(event);
}

void UpdaterWindow::ShowLog(const std::string& text) {
    // Posted to log_'s thread, so callers on other threads never touch the widget; the QString is
    // built before posting.
    QMetaObject::invokeMethod(
        log_, [this, log = QString::fromStdString(text)] { log_->setPlainText(log); },
        Qt::QueuedConnection);
}

ProgressCallback UpdaterWindow::ProgressRoutine() {
    // Captures the display pointer rather than this.
    return [display = display_](std::int64_t total, std::int64_t done, std::int32_t elapsed,
                                std::int64_t received) {
        display->ShowProgress(total, done, elapsed, received);
    };
}

void UpdaterWindow::SetVersionFiles(std::vector<std::string> paths) {
    versionFiles_ = std::move(paths);
}

void UpdaterWindow::DeleteVersionFiles() const {
    for (const std::string& path : versionFiles_)
        (void)platform::RemoveFile(path);  // best effort: checked again when downloaded next
}
