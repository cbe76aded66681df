#pragma once
// Finding an item of any category by typing: a printable key pressed in the main window or
// one of its lists opens a search box over the item area, with the best matches of every
// category below it (icon, name, category). Up and Down choose, Enter starts the chosen
// item as a double click does, Ctrl+Enter opens its folder, the menu key opens its popup
// menu; Escape, or emptying the box, closes the search and the view is as it was.

#include "launcher/items/search/item_search.h"

#include <QWidget>

#include <functional>

class ItemViews;
class QLineEdit;
class QTreeWidget;

// What a chosen hit does in the window's lists.
struct SearchActions {
    // Opens the hit's category with the hit selected, as a click on both would; false when
    // it cannot be shown.
    std::function<bool(const SearchHit& hit)> show;
    // Then, with the search closed: starts the shown item, opens its folder, or opens its
    // popup menu.
    std::function<void()> start;
    std::function<void()> openFolder;
    std::function<void()> popupMenu;
};

class SearchPanel : public QWidget {
    Q_OBJECT
public:
    // Lies over the item area (the info box) of window; hidden until a search begins. It
    // searches the items of store, ranked by usage, with the icons their views show.
    SearchPanel(QWidget* window, QWidget* itemArea, const Store& store, const UsageCounts& usage,
                const ItemViews& views, SearchActions actions);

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
    bool showHit(int resultRow);
    void startChosen(bool openFolder);

    QWidget* window_;
    QWidget* itemArea_;
    const Store& store_;
    const UsageCounts& usage_;
    const ItemViews& views_;
    SearchActions actions_;
    QLineEdit* box_;
    QTreeWidget* results_;
    ItemSearchIndex index_;
    std::vector<SearchHit> hits_;
};
