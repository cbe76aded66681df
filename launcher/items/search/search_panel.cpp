/*
 * Shows a search overlay on top of the window's item area and lets the user pick an item of any
 * category by typing. An application-wide event filter turns a printable key in the main window or
 * one of its lists into Begin. On its first show, Begin refreshes the index and places the panel
 * over the item area. Each edit of the box calls refresh, which asks the index for up to
 * kShownHits hits and rebuilds the two-column list. hits_ and the list's rows share positions, so
 * a row's index selects its hit. Enter, Ctrl+Enter, the menu key and activation pass that hit to
 * actions_.show, then close the panel before the chosen action runs.
 */
#include "launcher/items/search/search_panel.h"

#include "launcher/core/store.h"
#include "launcher/items/lists/item_views.h"
#include "launcher/ui/services.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// A key held with Ctrl, Alt or Meta counts as a command, but Shift is allowed, so Shift+a (text
// "A") opens a search while Ctrl+F and the space bar do not.
bool isPrintableKey(const QKeyEvent* key) {
    const Qt::KeyboardModifiers commands = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    return !(key->modifiers() & commands) && !key->text().isEmpty() && key->text()[0].isPrint() &&
           !key->text()[0].isSpace();
}

// The width that shows the texts of column of rows whole, as the list's style lays out a
// cell's text; each distinct text is measured once.
int fittingWidth(const QTreeWidget* list, const QList<QTreeWidgetItem*>& rows, int column) {
    const QFontMetrics metrics(list->font());
    // The margin goes on both sides of the text, which is why the result adds it twice.
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    // Many hits can share one category name, so each distinct text is measured only once.
    QSet<QString> measured;
    int widest = 0;
    for (const QTreeWidgetItem* row : rows) {
        const QString text = row->text(column);
        if (!measured.contains(text)) {
            measured.insert(text);
            widest = std::max(widest, metrics.horizontalAdvance(text));
        }
    }
    // For example, a widest text of 60 pixels and a focus margin of 2 give a margin of 3 and a
    // width of 66.
    return widest + 2 * margin;
}

}  // namespace

SearchPanel::SearchPanel(QWidget* window, QWidget* itemArea, const Store& store,
                         const UsageCounts& usage, const ItemViews& views, SearchActions actions)
    : QWidget(window),
      window_(window),
      itemArea_(itemArea),
      store_(store),
      usage_(usage),
      views_(views),
      actions_(std::move(actions)),
      box_(new QLineEdit(this)),
      results_(new QTreeWidget(this)),
      noMatch_(new QLabel(QString::fromUtf8("没有找到"), this)) {
    setObjectName("搜索面板");
    setAutoFillBackground(true);  // what lies below never shows between box and list
    box_->setObjectName("编辑框_搜索");
    box_->setAccessibleName("搜索");
    box_->setPlaceholderText(QString::fromUtf8("输入名称、路径或拼音首字母"));
    results_->setObjectName("超级列表框_搜索结果");
    results_->setAccessibleName("搜索结果");
    ui::ConfigureListView(results_);
    results_->setColumnCount(2);
    results_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The category column is as wide as the widest name it shows, measured once per name
    // when the list is filled: a column that fits its contents would lay out every row's
    // text again at each change of the current row.
    results_->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    results_->setFocusPolicy(Qt::NoFocus);  // the keys stay in the box
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(box_);
    layout->addWidget(results_);
    noMatch_->setObjectName("标签_没有找到");
    noMatch_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    noMatch_->setMargin(4);
    noMatch_->hide();
    layout->addWidget(noMatch_, 1);
    hide();
    // textEdited fires only for the user's edits and not for setText, so Begin has to call refresh
    // itself.
    connect(box_, &QLineEdit::textEdited, this, [this] { refresh(); });
    // The list never takes focus, so this fires mainly on a double click.
    connect(results_, &QTreeWidget::itemActivated, this, [this] { startChosen(false); });
    // The box's keys reach onBoxKey before the line edit handles them.
    box_->installEventFilter(this);
    itemArea_->installEventFilter(this);  // follows the item area's place and size
    qApp->installEventFilter(this);       // printable keys in the window's lists
}

void SearchPanel::PrepareIndex() {
    index_.Update(store_, usage_);
}

void SearchPanel::Begin(const QString& text) {
    // The index refresh and the placement happen only when the panel opens. Later keys typed while
    // it is shown just replace the text.
    if (isHidden()) {
        PrepareIndex();
        placeOverItemArea();
        show();
        raise();
    }
    // This replaces the whole text. eventFilter passes the current text with the new character
    // appended.
    box_->setText(text);
    box_->setFocus();
    refresh();
}

void SearchPanel::End() {
    hide();
    // hits_ and the rows are cleared together so that they stay aligned index for index.
    hits_.clear();
    results_->clear();
    box_->clear();
    // Focus goes back to the window itself, which opensSearch accepts, so the next printable key
    // opens a search again.
    window_->setFocus();
}

void SearchPanel::placeOverItemArea() {
    setGeometry(itemArea_->geometry());
}

void SearchPanel::refresh() {
    // Emptying the box closes the search, just as Escape does.
    if (box_->text().isEmpty())
        return End();
    // The box's text is passed as UTF-8, and at most kShownHits hits come back.
    hits_ = index_.Find(box_->text().toStdString(), kShownHits);
    results_->clear();
    QList<QTreeWidgetItem*> rows;
    for (const SearchHit& hit : hits_) {
        // Slots are 1-based and the name vectors are 0-based. For example, itemSlot 3 reads
        // Names[2].
        const auto at = static_cast<std::size_t>(hit.itemSlot - 1);
        auto* row = new QTreeWidgetItem();
        row->setText(0, QString::fromStdString(store_.ItemsOf(hit.categorySlot).Names[at]));
        row->setText(1,
                     QString::fromStdString(
                         store_.Categories.Names[static_cast<std::size_t>(hit.categorySlot - 1)]));
        // The icon comes from row itemRow of the category's own view. With no view, or no such
        // row, the result row has no icon.
        if (const QTreeWidget* view = views_.Of(hit.categorySlot))
            if (const QTreeWidgetItem* shown = view->topLevelItem(hit.itemRow))
                row->setIcon(0, shown->icon(0));
        rows << row;
    }
    // The fixed column gets its width before the rows are added, measured once per distinct name.
    results_->setColumnWidth(1, fittingWidth(results_, rows, 1));
    results_->addTopLevelItems(rows);
    // The first hit is current, so Enter works without pressing Down first.
    if (!rows.isEmpty())
        results_->setCurrentItem(rows.front());
    results_->setVisible(!rows.isEmpty());
    noMatch_->setVisible(rows.isEmpty());
}

bool SearchPanel::showHit(int resultRow) {
    // indexOfTopLevelItem gives -1 when there is no current item, so a panel with no rows returns
    // false here.
    if (resultRow < 0 || resultRow >= static_cast<int>(hits_.size()))
        return false;
    return actions_.show(hits_[static_cast<std::size_t>(resultRow)]);
}

void SearchPanel::startChosen(bool openFolder) {
    const int chosen = results_->indexOfTopLevelItem(results_->currentItem());
    // showHit has to run before End, because End clears hits_.
    if (!showHit(chosen))
        return;
    End();
    if (openFolder)
        actions_.openFolder();
    else
        actions_.start();
}

bool SearchPanel::onBoxKey(QKeyEvent* key) {
    const int current = results_->indexOfTopLevelItem(results_->currentItem());
    switch (key->key()) {
        case Qt::Key_Escape:
            End();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down: {
            // Up from row 0 asks for row -1, and Down from the last row asks past the end.
            // topLevelItem returns null for both, so the current row stays. The key is consumed
            // either way, so the box's cursor does not move.
            const int next = current + (key->key() == Qt::Key_Up ? -1 : 1);
            if (QTreeWidgetItem* row = results_->topLevelItem(next))
                results_->setCurrentItem(row);
            return true;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Ctrl held with Enter opens the folder; Enter alone starts the item.
            startChosen(key->modifiers() & Qt::ControlModifier);
            return true;
        case Qt::Key_Menu:
            // The popup opens only when the hit could be shown, and only after the search has
            // closed.
            if (showHit(current)) {
                End();
                actions_.popupMenu();
            }
            return true;
        default:
            // All other keys go on to the line edit.
            return false;
    }
}

// A printable key for the main window itself or one of its lists, while the window takes
// input (no editor open).
bool SearchPanel::opensSearch(QObject* watched, QEvent* event) const {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    // This skips widgets of other windows, a disabled main window (while an editor is open), and
    // the panel's own widgets, so the box's keys are never fed back into Begin.
    if (widget->window() != window_ || !window_->isEnabled() || isAncestorOf(widget))
        return false;
    const bool list = qobject_cast<QTreeWidget*>(widget) || widget == window_;
    return list && isPrintableKey(static_cast<QKeyEvent*>(event));
}

bool SearchPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == box_ && event->type() == QEvent::KeyPress)
        return onBoxKey(static_cast<QKeyEvent*>(event));
    // While the panel is shown, it follows each move and resize of the item area.
    if (watched == itemArea_ && isVisible() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        placeOverItemArea();
    if (opensSearch(watched, event)) {
        Begin(box_->text() + static_cast<QKeyEvent*>(event)->text());
        // The key is consumed, so the list it was meant for never receives it.
        return true;
    }
    return false;
}
