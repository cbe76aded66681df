/*
 * Every message box goes through one process-wide record. Each call is stored and, when a log file
 * is named, logged. It is then answered from a queue of preset answers while any remain, and only
 * otherwise shown as a Qt dialog. The queue is filled once from the environment on first use and
 * can be replaced in process later.
 */
#include "platform/message_box.h"

#include "base/numbers.h"

#include <QMessageBox>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <sstream>

namespace platform {
namespace {

// State shared by every call: answers are taken from the front, oldest first, and shown only ever
// grows.
struct Seam {
    std::deque<int> answers;
    std::vector<ShownMessageBox> shown;
    bool environmentRead = false;
};

Seam& seam() {
    static Seam instance;
    // The environment is read only on the first call, so a later change to
    // LAUNCHER_MESSAGEBOX_ANSWERS has no effect. Empty items are skipped, so "6,,7" queues two
    // answers.
    if (!instance.environmentRead) {
        instance.environmentRead = true;
        if (const char* list = std::getenv("LAUNCHER_MESSAGEBOX_ANSWERS")) {
            std::stringstream in(list);
            std::string item;
            while (std::getline(in, item, ','))
                if (!item.empty())
                    instance.answers.push_back(base::ReadWholeNumber(item));
        }
    }
    return instance;
}

void appendToLog(const ShownMessageBox& box) {
    const char* logPath = std::getenv("LAUNCHER_MESSAGEBOX_LOG");
    if (!logPath || !*logPath)
        return;
    // Opened for appending and closed again for each box, so each line is written out before the
    // dialog appears. A log that cannot be opened is ignored.
    if (FILE* log = std::fopen(logPath, "ab")) {
        std::fprintf(log, "%s|%d|%s\n", box.title.c_str(), box.flags, box.text.c_str());
        std::fclose(log);
    }
}

int showOnScreen(const ShownMessageBox& box, QWidget* owner) {
    QMessageBox dialog(owner);
    dialog.setWindowTitle(QString::fromStdString(box.title));
    dialog.setText(QString::fromStdString(box.text));
    dialog.setWindowModality(Qt::ApplicationModal);
    // Yes and No (button type 4), with the question icon (36) or the information icon (68).
    if ((box.flags & 0x0F) == 4) {
        const bool information = (box.flags & 0xF0) == kMbIconInformation;
        dialog.setIcon(information ? QMessageBox::Information : QMessageBox::Question);
        dialog.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        dialog.setDefaultButton(QMessageBox::Yes);
        return dialog.exec() == QMessageBox::Yes ? kIdYes : kIdNo;
    }
    // Other flags are compared whole: 16 and 64 pick an icon, and anything else, 0 included, shows
    // none. All of these offer only OK and return kIdOk.
    if (box.flags == kMbIconError)
        dialog.setIcon(QMessageBox::Critical);
    else if (box.flags == kMbIconInformation)
        dialog.setIcon(QMessageBox::Information);
    dialog.setStandardButtons(QMessageBox::Ok);
    dialog.exec();
    return kIdOk;
}

}  // namespace

// The box is recorded and logged before the queue is consulted, so boxes answered by a preset
// value appear in ShownMessageBoxes and the log just like those shown.
int ShowMessageBox(const std::string& text, int flags, const std::string& title, QWidget* owner) {
    Seam& s = seam();
    ShownMessageBox box{text, flags, title};
    s.shown.push_back(box);
    appendToLog(box);
    if (!s.answers.empty()) {
        const int answer = s.answers.front();
        s.answers.pop_front();
        return answer;
    }
    return showOnScreen(box, owner);
}

// Replaces the whole queue, including answers still left from the environment, because seam() has
// read it before the assignment.
void SetNextMessageBoxAnswers(std::vector<int> answers) {
    seam().answers.assign(answers.begin(), answers.end());
}

const std::vector<ShownMessageBox>& ShownMessageBoxes() {
    return seam().shown;
}

}  // namespace platform
