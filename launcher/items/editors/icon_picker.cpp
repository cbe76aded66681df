/*
 * Fills the item editor's icon list from an icon file, either with the file's one associated icon
 * or with every icon it holds. Each row keeps its image-list index under kImageRole. FillIconList
 * chooses between the two by the file's icon group count. Reading every icon disables the editor,
 * opens a progress window and processes events between icons, so the code checks through QPointers
 * whether either window has gone. showsAssociated_ records which mode is shown, and ChosenIndex
 * combines it with the selection to give the number stored with the item.
 */
#include "launcher/items/editors/icon_picker.h"

#include "base/numbers.h"
#include "launcher/items/icons/item_icons.h"
#include "launcher/items/lists/list_rows.h"
#include "launcher/ui/progress_window.h"
#include "platform/clock.h"
#include "platform/icons.h"

#include <QLabel>
#include <QPointer>
#include <QTreeWidget>

namespace {

// The pause after the last icon, so that the time taken can be read.
constexpr int kDonePauseMs = 500;

// The shown number starts at 1, and image is -1 for an icon that could not be read.
void appendRow(QTreeWidget* list, int number, int image) {
    auto* row = new QTreeWidgetItem();
    row->setText(0, QString::number(number));
    row->setData(0, kImageRole, image);
    row->setIcon(0, ImageListOf(list).Image(image));
    list->addTopLevelItem(row);
}

}  // namespace

// The note is a child of the list's viewport, so when shown it covers the list area. It starts
// hidden.
IconPicker::IconPicker(QTreeWidget* list, QWidget* editor, QWidget* progressOwner)
    : list_(list),
      emptyNote_(new QLabel(QStringLiteral("文件中没有图标"), list->viewport())),
      editor_(editor),
      progressOwner_(progressOwner) {
    emptyNote_->setObjectName("标签_没有图标");
    emptyNote_->setAlignment(Qt::AlignCenter);
    emptyNote_->setWordWrap(true);
    emptyNote_->setForegroundRole(QPalette::PlaceholderText);
    emptyNote_->hide();
}

void IconPicker::FillIconList(const std::string& iconFile) {
    // Only a count above one lists every icon. A count of 1, 0 or a negative count falls back to
    // the associated icon.
    if (platform::IconGroupCount(QString::fromStdString(iconFile)) > 1)
        ShowAllIcons(iconFile);
    else
        ShowAssociatedIcon(iconFile);
}

void IconPicker::clear() {
    // Both the image list and the rows are replaced, and the note is hidden, so nothing from the
    // earlier file stays.
    SetFreshImageList(list_);
    list_->clear();
    emptyNote_->hide();
}

void IconPicker::ShowAssociatedIcon(const std::string& iconFile) {
    showsAssociated_ = true;
    clear();
    const QRgb background = list_->palette().color(list_->backgroundRole()).rgb();
    const int image = ImageListOf(list_).AddPicture(
        AssociatedIconPicture(QString::fromStdString(iconFile)), background);
    appendRow(list_, 1, image);
}

void IconPicker::ShowAllIcons(const std::string& iconFile) {
    const std::uint32_t start = platform::TickCount();
    showsAssociated_ = false;
    clear();
    const QString file = QString::fromStdString(iconFile);
    const int count = platform::IconGroupCount(file);
    // A count of zero or below shows the note across the viewport instead of rows. The editor is
    // never disabled on this path.
    if (count <= 0) {
        emptyNote_->setGeometry(list_->viewport()->rect());
        emptyNote_->show();
        return;
    }
    editor_->setEnabled(false);
    // The events handled on the way may end the editor (the launcher told to end): then the
    // reading stops with it.
    const QPointer<QWidget> editor(editor_);
    const QPointer<ProgressWindow> progress = ProgressWindow::Open(progressOwner_);
    progress->label()->setText(QStringLiteral("正在读取文件全部图标..."));
    // Processing events once lets the progress window paint before the file is read.
    platform::ProcessPendingEvents();
    const platform::FileIconList icons(file);
    for (int i = 1; i <= count && editor && progress; ++i) {
        // An icon that cannot be read keeps its row, so that rows match icon numbers.
        const std::optional<QImage> icon = icons.Icon(i - 1);
        appendRow(list_, i, icon ? ImageListOf(list_).AddIcon(*icon) : -1);
        SetProgress(progress->progressBar(), count, i);
        platform::ProcessPendingEvents();
    }
    // The editor may no longer exist here, so it is not re-enabled. The progress window is deleted
    // if it still exists.
    if (!editor || !progress) {
        delete progress;
        return;
    }
    // The difference is taken in uint32, so a counter that wraps still gives the elapsed
    // milliseconds. For example, start 4294967000 and end 300 give 596, which shows as 0.596
    // seconds.
    const double seconds = static_cast<std::uint32_t>(platform::TickCount() - start) / 1000.0;
    progress->label()->setText(
        QString::fromStdString("读取完成耗时：" + base::FormatNumber(seconds) + "秒。"));
    // The editor can also end during this pause, hence the second check.
    platform::WaitProcessingEvents(kDonePauseMs);
    delete progress;
    if (!editor)
        return;
    editor_->setEnabled(true);
    // No row is left current, so ChosenIndex keeps the earlier number until the user picks a row.
    list_->clearSelection();
    list_->setCurrentItem(nullptr);
}

std::int32_t IconPicker::ChosenIndex(std::int32_t earlierIndex) const {
    if (showsAssociated_)
        return -1;
    const int row = SelectedRow(list_);
    // With no selection, an earlier -1 becomes 0 and an earlier 5 stays 5.
    if (row < 0)
        return earlierIndex < 0 ? 0 : earlierIndex;
    return row;
}
