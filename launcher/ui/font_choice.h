#pragma once
// The font dialog of the settings window: a font name and a bold flag, and a text colour
// chosen beside them. Sizes and styles offered by the dialog are not kept.

#include <QColor>
#include <QString>

#include <optional>
#include <vector>

class QWidget;

namespace ui {

struct FontChoice {
    QString name;
    bool bold = false;
    QColor colour;
};

// Opens the dialog over owner with current shown; gives the choice on OK, nothing on
// cancel. Modal: it returns when the dialog ends.
std::optional<FontChoice> ChooseFont(QWidget* owner, const FontChoice& current);

// Tests answer the next dialogs with these, in order, without showing them.
void SetNextFontChoices(std::vector<std::optional<FontChoice>> answers);

}  // namespace ui
