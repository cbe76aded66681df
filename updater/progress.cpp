/*
 * Puts a download's done and total onto a Qt progress bar through base::BarPosition.
 */
#include "updater/progress.h"

#include "base/progress_bar.h"

#include <QProgressBar>

int SetBarPosition(QProgressBar& bar, std::int64_t done, std::int64_t total) {
    const int shown = base::BarPosition(done, total, bar.minimum(), bar.maximum());
    bar.setValue(shown);
    return shown;
}
