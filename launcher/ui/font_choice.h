#pragma once
// The font dialog of the settings window: a font name, a bold flag and a text colour, which
// is all that the lists keep of a font; it offers nothing else. A stored name that is not
// installed here shows as the installed font that stands in for it, and stays the name
// until the user picks another.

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
