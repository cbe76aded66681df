#include "launcher/ui/file_chooser.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <deque>

namespace ui {
namespace {

std::deque<std::string>& nextChosenPaths() {
    static std::deque<std::string> paths;
    return paths;
}

// The path chosen last in this run, where the next chooser opens when it is given no place.
QString& lastChosenPath() {
    static QString path;
    return path;
}

// A typed path as a full one: "~" and "~/…" lie in the home folder, and so does a relative
// path.
QString typedPath(const QString& text) {
    QString path = text;
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        path.replace(0, 1, QDir::homePath());
    return QDir::cleanPath(QDir::home().absoluteFilePath(path));
}

// How long an opened chooser keeps its entry in view while folders are read, and how long
// after a folder was read its rows are sorted.
constexpr int kFollowLoadsMs = 3000;
constexpr int kSortDelayMs = 50;

bool exists(const QString& path) {
    return !path.isEmpty() && QFileInfo::exists(path);
}

class ChooserDialog : public QDialog {
public:
    ChooserDialog(const std::string& title, QWidget* owner);

    // Selects path in the tree, its folders opened; a folder is opened too.
    void GoTo(const QString& path);
    QString Chosen() const { return chosen_; }

    void accept() override;

private:
    QHBoxLayout* makePathRow();
    void makeTree();
    void followTypedPath(const QString& text);

    QFileSystemModel model_;
    QTreeView* tree_ = new QTreeView(this);
    QLineEdit* pathBox_ = new QLineEdit(this);
    QLabel* note_ = new QLabel(this);
    QString chosen_;
    bool typing_ = false;  // the tree follows the field: the field keeps its text
};

ChooserDialog::ChooserDialog(const std::string& title, QWidget* owner) : QDialog(owner) {
    setWindowTitle(QString::fromStdString(title));
    resize(420, 460);
    model_.setFilter(QDir::AllEntries | QDir::NoDotAndDotDot);
    model_.setRootPath(QDir::rootPath());
    makeTree();
    // The note keeps its one line, empty or long, so that the tree never moves under the
    // pointer.
    note_->setObjectName("提示");
    note_->setMinimumHeight(note_->fontMetrics().height());
    note_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(makePathRow());
    layout->addWidget(note_);
    layout->addWidget(tree_);
    layout->addWidget(buttons);
    tree_->setFocus();
}

QHBoxLayout* ChooserDialog::makePathRow() {
    auto* label = new QLabel(QStringLiteral("路径(&P):"), this);
    label->setBuddy(pathBox_);
    pathBox_->setObjectName("路径");
    pathBox_->setAccessibleName(QStringLiteral("路径"));
    connect(pathBox_, &QLineEdit::textEdited, this, &ChooserDialog::followTypedPath);
    auto* home = new QPushButton(QStringLiteral("主文件夹(&H)"), this);
    home->setObjectName("主文件夹");
    home->setAutoDefault(false);
    connect(home, &QPushButton::clicked, this, [this] { GoTo(QDir::homePath()); });
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(pathBox_, 1);
    row->addWidget(home);
    return row;
}

void ChooserDialog::makeTree() {
    tree_->setObjectName("文件树");
    tree_->setAccessibleName(QStringLiteral("文件和文件夹"));
    tree_->setModel(&model_);
    tree_->setRootIndex(model_.index(QDir::rootPath()));
    for (int column = 1; column < model_.columnCount(); ++column)
        tree_->hideColumn(column);
    tree_->header()->hide();
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& at) {
                note_->clear();
                if (!typing_)
                    pathBox_->setText(model_.filePath(at));
            });
    // A double click chooses a file and opens a folder; Enter chooses either (a folder
    // through the dialog's default button).
    connect(tree_, &QTreeView::activated, this, [this](const QModelIndex& at) {
        if (!model_.isDir(at))
            accept();
    });
}

void ChooserDialog::GoTo(const QString& path) {
    const QPersistentModelIndex at = model_.index(path);
    if (!at.isValid())
        return;
    for (QModelIndex folder = at.parent(); folder.isValid(); folder = folder.parent())
        tree_->expand(folder);
    if (model_.isDir(at))
        tree_->expand(at);
    tree_->setCurrentIndex(at);
    tree_->scrollTo(at, QAbstractItemView::PositionAtCenter);
    // The folders fill (and sort) in the background, which moves the rows: for a while, the
    // entry is brought into view again whenever one of its folders has been read, unless
    // the user has moved on.
    auto* follow = new QObject(this);
    QTimer::singleShot(kFollowLoadsMs, follow, &QObject::deleteLater);
    connect(&model_, &QFileSystemModel::directoryLoaded, follow,
            [this, at, path](const QString& loaded) {
                if (!path.startsWith(loaded))
                    return;
                QTimer::singleShot(kSortDelayMs, this, [this, at] {
                    if (at.isValid() && tree_->currentIndex() == at)
                        tree_->scrollTo(at, QAbstractItemView::PositionAtCenter);
                });
            });
}

// The tree shows what the field names as soon as it names something.
void ChooserDialog::followTypedPath(const QString& text) {
    note_->clear();
    const QString path = typedPath(text);
    if (text.isEmpty() || !exists(path))
        return;
    typing_ = true;
    GoTo(path);
    typing_ = false;
}

// The field names what is chosen; a path that is not there is told and nothing ends.
void ChooserDialog::accept() {
    const QString text = pathBox_->text();
    const QString path = typedPath(text);
    if (text.isEmpty() || !exists(path)) {
        note_->setText(text.isEmpty() ? QStringLiteral("请选择或输入一个路径。")
                                      : QStringLiteral("找不到“%1”。").arg(text));
        pathBox_->setFocus();
        return;
    }
    chosen_ = path;
    QDialog::accept();
}

}  // namespace

std::string ChooseFileOrFolder(const std::string& title, QWidget* owner,
                               const std::string& startPath) {
    if (!nextChosenPaths().empty()) {
        std::string path = std::move(nextChosenPaths().front());
        nextChosenPaths().pop_front();
        return path;
    }
    ChooserDialog dialog(title, owner);
    const QString start = QString::fromStdString(startPath);
    if (exists(start))
        dialog.GoTo(QFileInfo(start).absoluteFilePath());
    else if (exists(lastChosenPath()))
        dialog.GoTo(lastChosenPath());
    else
        dialog.GoTo(QDir::homePath());
    if (dialog.exec() != QDialog::Accepted)
        return {};
    lastChosenPath() = dialog.Chosen();
    return dialog.Chosen().toStdString();
}

void SetNextChosenPaths(std::vector<std::string> paths) {
    nextChosenPaths().assign(paths.begin(), paths.end());
}

}  // namespace ui
