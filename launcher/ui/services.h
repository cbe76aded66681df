#pragma once
// The window operations that the launcher's windows share: message boxes with the
// original flags, popup menus at the cursor, opening windows without modality, handling
// pending events, opacity, copies of list controls and the drop target.

#include <QFont>
#include <QObject>
#include <QStringList>

#include <functional>
#include <string>

class QAbstractItemView;
class QColor;
class QMenu;
class QTimer;
class QTreeView;
class QTreeWidget;
class QWidget;

namespace ui {

// Modal message box; flags 0, 16, 36 or 64; returns 6 for Yes.
int MessageBox(const std::string& text, int flags, const std::string& title);

// Opens a popup menu 3 pixels right of and below the cursor.
void PopupMenu(QMenu* menu);

// Opens a popup menu just below the selected row of a list (scrolled into sight first), or
// at the list's top left corner when no row is selected: where the keyboard's user looks.
void PopupMenuAtSelectedRow(QMenu* menu, QAbstractItemView* list);

// Opens menu for the context-menu requests of a list while allowed (when given) holds: a
// request of the mouse (the right button) as PopupMenu does, one of the keyboard (the menu
// key, Shift+F10) at the selected row.
void ConnectContextMenu(QAbstractItemView* list, QMenu* menu, std::function<bool()> allowed = {});

// Shows a window of its own above owner, without modality; returns at once. The window
// stays enabled when owner is disabled, and is deleted with owner.
void OpenWindow(QWidget* window, QWidget* owner);

// OpenWindow, with the window centred on its owner.
void OpenWindowCentred(QWidget* window, QWidget* owner);

// Handles the queued events, or keeps handling events for the given time.
void ProcessEvents(int milliseconds = 0);

// Sets the opacity of a top-level window, 0 (invisible) to 255 (opaque).
void SetOpacity(QWidget* window, int level);

// Makes a window translucent: alpha 200 of 255 for the whole window.
void MakeTranslucent(QWidget* window);

// The font of the lists and their previews: 9 points, the given name and bold flag, nothing
// else. An unknown name falls back to the desktop's font.
QFont ListFont(const std::string& name, bool bold);

// Gives a list a font and the colour of its text.
void SetListFont(QWidget* list, const QFont& font, const QColor& textColour);

// Sets a timer's period and starts it; a period of 0 stops it.
void SetTimerPeriod(QTimer* timer, int milliseconds);

// Gives a list control the look that every list of the launcher shares: one column of
// captions with 32x32 icons, no header, no tree decoration.
void ConfigureListView(QTreeWidget* list);

// Keeps the one column of a list as wide as the list shows, whatever its size: no
// horizontal scroll bar, a row's colours cover the row, and a caption too long for it ends
// in "…". (A hidden header stretches no column, so the header's own stretch does not serve.)
void FitColumnToList(QTreeView* list);

// A new list of the same kind, columns, font, colours, place, size and names as the
// template, beside it in the same parent. The caller connects its events to the template's
// handlers.
QTreeWidget* CopyListView(const QTreeWidget* listTemplate);

// Receives files dropped on a window and reports their local paths as one text: a single
// path, or every path followed by CR LF. Drops without a local file are refused.
class DropTarget : public QObject {
    Q_OBJECT
public:
    explicit DropTarget(QObject* parent = nullptr) : QObject(parent) {}
    // Makes window accept drops and report them through filesDropped.
    void Register(QWidget* window);

signals:
    void filesDropped(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace ui
