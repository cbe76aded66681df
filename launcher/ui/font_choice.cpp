#include "launcher/ui/font_choice.h"

#include "launcher/ui/colour_picker.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <deque>

namespace ui {
namespace {

std::deque<std::optional<FontChoice>>& nextAnswers() {
    static std::deque<std::optional<FontChoice>> answers;
    return answers;
}

// Qt's font dialog, shown inside ours without its own buttons, with a colour row below it.
class FontColourDialog : public QDialog {
public:
    FontColourDialog(QWidget* owner, const FontChoice& current)
        : QDialog(owner), fonts_(new QFontDialog(this)), colour_(new ColourPicker(this)) {
        setWindowTitle(QString::fromUtf8("字体"));
        fonts_->setWindowFlags(Qt::Widget);
        fonts_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
        QFont font(current.name, 9);
        font.setBold(current.bold);
        fonts_->setCurrentFont(font);
        colour_->setObjectName("颜色");
        colour_->setColour(current.colour);
        colour_->setFixedSize(50, 20);

        auto* colourRow = new QHBoxLayout;
        colourRow->addWidget(new QLabel(QString::fromUtf8("颜色:"), this));
        colourRow->addWidget(colour_);
        colourRow->addStretch();
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(fonts_);
        layout->addLayout(colourRow);
        layout->addWidget(buttons);
    }

    FontChoice choice() const {
        const QFont font = fonts_->currentFont();
        return {font.family(), font.weight() >= QFont::Bold, colour_->colour()};
    }

private:
    QFontDialog* fonts_;
    ColourPicker* colour_;
};

}  // namespace

std::optional<FontChoice> ChooseFont(QWidget* owner, const FontChoice& current) {
    if (!nextAnswers().empty()) {
        std::optional<FontChoice> answer = nextAnswers().front();
        nextAnswers().pop_front();
        return answer;
    }
    FontColourDialog dialog(owner, current);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

void SetNextFontChoices(std::vector<std::optional<FontChoice>> answers) {
    nextAnswers().assign(answers.begin(), answers.end());
}

}  // namespace ui
