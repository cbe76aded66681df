#include "launcher/ui/font_choice.h"

#include "launcher/ui/colour_picker.h"
#include "launcher/ui/services.h"
#include "platform/font_match.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <deque>

namespace ui {
namespace {

// The queue of canned answers shared by ChooseFont and SetNextFontChoices; a nullopt entry stands
// for a cancel.
std::deque<std::optional<FontChoice>>& nextAnswers() {
    static std::deque<std::optional<FontChoice>> answers;
    return answers;
}

// The installed family of that name, in the spelling the system gives it; empty when it is
// not installed.
QString installedFamily(const QString& name) {
    // Compares case-insensitively, so a stored name in other letter case still selects the
    // system's spelling.
    for (const QString& family : QFontDatabase::families())
        if (family.compare(name, Qt::CaseInsensitive) == 0)
            return family;
    return {};
}

// The font name, the bold flag and the colour: what the lists keep, and nothing else (their
// size is always 9 points).
class FontColourDialog : public QDialog {
public:
    FontColourDialog(QWidget* owner, const FontChoice& current);

    // The stored name stays until the user picks a family in the list.
    FontChoice choice() const;

private:
    void fillFamilies(const QString& shown);
    void showPreview();

    QListWidget* families_ = new QListWidget(this);
    QCheckBox* bold_ = new QCheckBox(QStringLiteral("粗体(&B)"), this);
    ColourPicker* colour_ = new ColourPicker(this);
    QLabel* preview_ = new QLabel(QStringLiteral("中文字体 AaBbYyZz 123"), this);
    QLabel* note_ = new QLabel(this);
    QString storedName_;
    bool familyPicked_ = false;
};

FontColourDialog::FontColourDialog(QWidget* owner, const FontChoice& current)
    : QDialog(owner), storedName_(current.name) {
    setWindowTitle(QStringLiteral("字体"));
    // Lookup order: the exact installed family, then the platform's match for it, checked again
    // against installed families; with neither, no row is selected and the note names only the
    // missing font.
    QString shown = installedFamily(current.name);
    if (shown.isEmpty()) {
        // A name from another system: the font that stands in for it here.
        shown = installedFamily(
            QString::fromStdString(platform::MatchFontFamily(current.name.toStdString())));
        note_->setText(shown.isEmpty() ? QStringLiteral("没有安装“%1”。").arg(current.name)
                                       : QStringLiteral("没有安装“%1”，这里显示的是代替它的“%2”。")
                                             .arg(current.name, shown));
    }
    note_->setObjectName("提示");
    note_->setWordWrap(true);
    // The note takes up room only when there is something to say.
    note_->setVisible(!note_->text().isEmpty());
    fillFamilies(shown);
    bold_->setObjectName("粗体");
    bold_->setChecked(current.bold);
    colour_->setObjectName("颜色");
    colour_->setAccessibleName(QStringLiteral("颜色"));
    colour_->setColour(current.colour);
    colour_->setFixedSize(50, 20);
    preview_->setObjectName("预览");
    preview_->setMinimumHeight(32);
    connect(bold_, &QCheckBox::toggled, this, &FontColourDialog::showPreview);
    connect(colour_, &ColourPicker::colourChanged, this, &FontColourDialog::showPreview);

    auto* name = new QLabel(QStringLiteral("字体名称(&F):"), this);
    name->setBuddy(families_);
    auto* colourLabel = new QLabel(QStringLiteral("颜色:"), this);
    auto* settings = new QGridLayout;
    settings->addWidget(bold_, 0, 0);
    settings->addWidget(colourLabel, 0, 1, Qt::AlignRight);
    settings->addWidget(colour_, 0, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(name);
    layout->addWidget(families_);
    layout->addWidget(note_);
    layout->addLayout(settings);
    layout->addWidget(preview_);
    layout->addWidget(buttons);
    resize(320, 400);
    // The first preview is drawn here because no connected signal fired while the controls were
    // being set up.
    showPreview();
}

// Every family a user may pick, the shown one selected; picking another is the user's choice.
void FontColourDialog::fillFamilies(const QString& shown) {
    families_->setObjectName("字体名称");
    families_->setAccessibleName(QStringLiteral("字体名称"));
    for (const QString& family : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(family))
            continue;
        families_->addItem(family);
        // An exact comparison is enough, since shown already carries the system's spelling from
        // installedFamily.
        if (family == shown)
            families_->setCurrentRow(families_->count() - 1);
    }
    if (QListWidgetItem* current = families_->currentItem())
        families_->scrollToItem(current, QAbstractItemView::PositionAtCenter);
    // Connected only after filling, so selecting the shown row during the fill does not count as a
    // pick.
    connect(families_, &QListWidget::currentRowChanged, this, [this] {
        familyPicked_ = true;
        showPreview();
    });
}

void FontColourDialog::showPreview() {
    // With no row selected, the preview asks ListFont for an empty name.
    const QListWidgetItem* family = families_->currentItem();
    preview_->setFont(
        ListFont(family ? family->text().toStdString() : std::string(), bold_->isChecked()));
    QPalette palette = preview_->palette();
    palette.setColor(QPalette::WindowText, colour_->colour());
    preview_->setPalette(palette);
}

FontChoice FontColourDialog::choice() const {
    const QListWidgetItem* family = families_->currentItem();
    const QString name = familyPicked_ && family ? family->text() : storedName_;
    return {name, bold_->isChecked(), colour_->colour()};
}

}  // namespace

std::optional<FontChoice> ChooseFont(QWidget* owner, const FontChoice& current) {
    if (!nextAnswers().empty()) {
        // Each queued answer is used once, in order, and no dialog is built while any remain.
        std::optional<FontChoice> answer = nextAnswers().front();
        nextAnswers().pop_front();
        return answer;
    }
    FontColourDialog dialog(owner, current);
    // Cancel or closing the dialog gives nullopt, the same as a queued nullopt.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

void SetNextFontChoices(std::vector<std::optional<FontChoice>> answers) {
    // Replaces any answers still queued rather than appending to them.
    nextAnswers().assign(answers.begin(), answers.end());
}

}  // namespace ui
