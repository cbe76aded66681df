#pragma once
// Message boxes with the flags of the original platform: 0 OK, 16 error icon and OK,
// 36 question icon with Yes and No, 64 information icon and OK. The answer is 1 for OK,
// 6 for Yes and 7 for No.
//
// Every message box of both programs goes through ShowMessageBox, the one seam that tests
// answer: in process with SetNextMessageBoxAnswers, or in a child process through the
// environment (LAUNCHER_MESSAGEBOX_ANSWERS, a comma-separated list of answers; with
// LAUNCHER_MESSAGEBOX_LOG naming a file, each box shown appends "title|flags|text\n").

#include <string>
#include <vector>

class QWidget;

namespace platform {

inline constexpr int kMbOk = 0;
inline constexpr int kMbIconError = 16;
inline constexpr int kMbYesNoQuestion = 36;
inline constexpr int kMbIconInformation = 64;
inline constexpr int kIdOk = 1;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

struct ShownMessageBox {
    std::string text;
    int flags = 0;
    std::string title;
};

// Shows a modal message box (texts in UTF-8) and returns the answer. Must run on the
// window thread.
int ShowMessageBox(const std::string& text, int flags, const std::string& title,
                   QWidget* owner = nullptr);

// Test seam: the next boxes are answered with these values, in order, without being shown.
void SetNextMessageBoxAnswers(std::vector<int> answers);
// Test seam: the boxes shown (or answered) so far in this process.
const std::vector<ShownMessageBox>& ShownMessageBoxes();

}  // namespace platform
