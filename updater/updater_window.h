#pragma once
// The updater's only window: the change log, the progress bar and the status label.

#include "updater/transfer.h"

#include <QWidget>

#include <string>
#include <vector>

class QLabel;
class QProgressBar;
class QTextEdit;
class ProgressDisplay;

class UpdaterWindow : public QWidget {
public:
    // The class name that marks a running updater (its single-instance lock).
    static constexpr const char* kClassName = "Pondrel_Update";

    UpdaterWindow();

    // Puts the change log into the log box; callable from any thread.
    void ShowLog(const std::string& text);

    // The progress routine that the downloads report to (ShowProgress).
    ProgressCallback ProgressRoutine();

    // From the start of the update flow on, the local version file and its signature are
    // deleted when the window goes away.
    void SetVersionFiles(std::vector<std::string> paths);
    void DeleteVersionFiles() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTextEdit* log_;
    QProgressBar* bar_;
    QLabel* label_;
    ProgressDisplay* display_;
    std::vector<std::string> versionFiles_;
};
