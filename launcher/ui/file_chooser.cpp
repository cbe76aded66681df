#include "launcher/ui/file_chooser.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTreeView>
#include <QVBoxLayout>

#include <deque>

namespace ui {
namespace {

std::deque<std::string>& nextChosenPaths() {
    static std::deque<std::string> paths;
    return paths;
}

// Opens the tree at the user's home folder, which it selects, so that Enter chooses it and
// the arrow keys work from there.
QTreeView* makeTree(QDialog* dialog, QFileSystemModel* model) {
    auto* tree = new QTreeView(dialog);
    tree->setModel(model);
    tree->setRootIndex(model->index(QDir::rootPath()));
    for (int column = 1; column < model->columnCount(); ++column)
        tree->hideColumn(column);
    tree->header()->hide();
    const QModelIndex home = model->index(QDir::homePath());
    tree->setCurrentIndex(home);
    tree->scrollTo(home);
    tree->expand(home);
    return tree;
}

}  // namespace

std::string ChooseFileOrFolder(const std::string& title, QWidget* owner) {
    if (!nextChosenPaths().empty()) {
        std::string path = std::move(nextChosenPaths().front());
        nextChosenPaths().pop_front();
        return path;
    }
    QDialog dialog(owner);
    dialog.setWindowTitle(QString::fromStdString(title));
    dialog.resize(360, 420);
    QFileSystemModel model;
    model.setFilter(QDir::AllEntries | QDir::NoDotAndDotDot);
    model.setRootPath(QDir::rootPath());
    QTreeView* tree = makeTree(&dialog, &model);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(tree, &QTreeView::activated, &dialog,
                     [&dialog, &model](const QModelIndex& at) {
                         if (!model.isDir(at))
                             dialog.accept();
                     });
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(tree);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted || !tree->currentIndex().isValid())
        return {};
    return model.filePath(tree->currentIndex()).toStdString();
}

void SetNextChosenPaths(std::vector<std::string> paths) {
    nextChosenPaths().assign(paths.begin(), paths.end());
}

}  // namespace ui
