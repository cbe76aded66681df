#include "launcher/ui/progress_window.h"

#include "base/progress_bar.h"
#include "launcher/ui/services.h"

#include <QLabel>
#include <QProgressBar>

namespace {

constexpr int kWidth = 250;
constexpr int kHeight = 45;
constexpr int kBarMaximum = 100;

}  // namespace

ProgressWindow::ProgressWindow()
    : bar_(new QProgressBar(this)), label_(new QLabel(QStringLiteral("1"), this)) {
    setObjectName("ProgressWindow");
    setWindowTitle(kProgressWindowCaption);
    setFixedSize(kWidth, kHeight);
    setAttribute(Qt::WA_ShowWithoutActivating);  // the keyboard stays with the main window
    bar_->setObjectName("进度条");
    bar_->setGeometry(0, 0, 252, 22);
    bar_->setRange(0, kBarMaximum);
    bar_->setValue(0);
    bar_->setTextVisible(false);
    label_->setObjectName("透明标签_提示");
    label_->setGeometry(0, 26, 250, 16);  // a label draws no background of its own
    // Qt draws every control with the desktop's style: there is no separate switch.
    ui::MakeTranslucent(this);
}

ProgressWindow* ProgressWindow::Open(QWidget* owner) {
    auto* window = new ProgressWindow();
    ui::OpenWindowCentred(window, owner);
    return window;
}

void SetProgress(QProgressBar* bar, std::int64_t total, std::int64_t done) {
    bar->setValue(base::BarPosition(done, total, bar->minimum(), bar->maximum()));
}
