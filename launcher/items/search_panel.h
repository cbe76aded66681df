#pragma once
// Finding an item of any category by typing: a printable key pressed in the main window or
// one of its lists opens a search box over the item area, with the best matches of every
// category below it (icon, name, category). Up and Down choose, Enter starts the chosen
// item as a double click does, Ctrl+Enter opens its folder, the menu key opens its popup
// menu; Escape, or emptying the box, closes the search and the view is as it was.

#include "launcher/items/item_search.h"

#include <QWidget>

class CategoryPanel;
class QLineEdit;
class QTreeWidget;

class SearchPanel : public QWidget {
    Q_OBJECT
public:
    // Lies over the item area of the panel's window; hidden until a search begins.
    explicit SearchPanel(CategoryPanel& panel);

    // Opens the search with text typed (or shows it again with the new text).
    void Begin(const QString& text);
    void End();
    // Makes the index of the items now, so that the first key of a search finds it made;
    // a search makes it again only after the items or their usage changed.
    void PrepareIndex();

    QLineEdit* box() const { return box_; }
    QTreeWidget* results() const { return results_; }

    // The most rows the result list shows.
    static constexpr std::size_t kShownHits = 50;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool opensSearch(QObject* watched, QEvent* event) const;
    bool onBoxKey(QKeyEvent* event);
    void refresh();
    void placeOverItemArea();
    // Opens the hit's category with the hit selected, as a click on both would.
    bool showHit(int resultRow);
    void startChosen(bool openFolder);

    CategoryPanel& panel_;
    QLineEdit* box_;
    QTreeWidget* results_;
    ItemSearchIndex index_;
    std::vector<SearchHit> hits_;
    bool panelGone_ = false;
};
