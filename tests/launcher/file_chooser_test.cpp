// The chooser of a file or folder as a user meets it, on real folders: where it opens, a
// typed path, a path that is not there, the home folder, and the place it remembers.

#include "launcher/ui/file_chooser.h"
#include "launcher_test_support.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

constexpr const char* kTitle = "选择文件或文件夹";

// The chooser's parts, found as a user finds them: by what they are.
struct Chooser {
    QDialog* dialog;
    QLineEdit* path = dialog->findChild<QLineEdit*>("路径");
    QTreeView* tree = dialog->findChild<QTreeView*>("文件树");
    QLabel* note = dialog->findChild<QLabel*>("提示");

    // The entry selected in the tree, "" for none.
    std::string current() const {
        const auto* model = qobject_cast<const QFileSystemModel*>(tree->model());
        return model->filePath(tree->currentIndex()).toStdString();
    }
    // Whether the selected entry shows: every folder above it open, its row in view once the
    // folders have been read.
    bool shown() const {
        for (QModelIndex folder = tree->currentIndex().parent(); folder.isValid();
             folder = folder.parent())
            if (!tree->isExpanded(folder))
                return false;
        return tree->currentIndex().isValid() && waitFor([this] {
                   return tree->viewport()->rect().contains(tree->visualRect(tree->currentIndex()));
               });
    }
    // Types over the field's text through real key events, as an input method delivers them.
    void type(const QString& text) const {
        path->selectAll();
        for (const QChar character : text)
            QTest::sendKeyEvent(QTest::Click, path, Qt::Key_unknown, QString(character),
                                Qt::NoModifier);
    }
    void pressEnter() const { QTest::keyClick(path, Qt::Key_Return); }
};

// Opens the chooser at start and hands it to act, which ends it; the chosen path.
std::string choose(const std::string& start, std::function<void(const Chooser&)> act) {
    whenModalShows<QDialog>([act = std::move(act)](QDialog* dialog) {
        const Chooser chooser{dialog};
        act(chooser);
        if (dialog->isVisible())  // act left it open: a failure, and no test hangs on it
            dialog->reject();
    });
    return ui::ChooseFileOrFolder(kTitle, nullptr, start);
}

struct Folders {
    QTemporaryDir temp;
    const std::string root = fs::canonical(temp.path().toStdString()).string();
    const std::string home = root + "/home";
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";

    Folders() {
        fs::create_directories(home + "/我的 文档");
        fs::create_directories(root + "/工具 箱/Games");
        ::setenv("HOME", home.c_str(), 1);
    }
    ~Folders() { ::setenv("HOME", oldHome.c_str(), 1); }

    std::string file(const std::string& name) const {
        const std::string path = root + "/" + name;
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << "x";
        return path;
    }
};

TEST(FileChooser, OpensAtTheGivenEntryWithItsFoldersOpen) {
    Folders folders;
    // Deep among many entries, which the chooser reads in the background.
    for (int n = 0; n < 150; ++n) {
        folders.file("工具 箱/a" + std::to_string(n));
        folders.file("工具 箱/bin/a" + std::to_string(n));
    }
    const std::string program = folders.file("工具 箱/bin/prog 1");
    const std::string games = folders.root + "/工具 箱/Games";
    for (const std::string& start : {program, games, games + "/"}) {
        SCOPED_TRACE(start);
        bool shown = false;
        std::string field;
        const std::string chosen = choose(start, [&](const Chooser& chooser) {
            EXPECT_EQ(chooser.dialog->windowTitle().toStdString(), kTitle);
            shown = chooser.shown();
            field = chooser.path->text().toStdString();
            chooser.pressEnter();
        });
        const std::string expected = start.ends_with('/') ? games : start;
        EXPECT_TRUE(shown);
        EXPECT_EQ(field, expected);
        EXPECT_EQ(chosen, expected);
    }
}

TEST(FileChooser, TakesATypedPathAndTellsOneThatIsNotThere) {
    Folders folders;
    const std::string document = folders.home + "/我的 文档/报告 \"一\".txt";
    std::ofstream(document) << "x";
    std::vector<std::string> notes;
    std::string followed;
    const std::string chosen = choose(folders.root, [&](const Chooser& chooser) {
        for (const QString& text : {QString(), QStringLiteral("~/我的 文档/没有")}) {
            chooser.type(text);
            if (text.isEmpty())
                QTest::keyClick(chooser.path, Qt::Key_Backspace);
            chooser.pressEnter();
            if (!chooser.dialog->isVisible() || chooser.note->text().isEmpty())
                return;  // ended, or told nothing: a failure below
            notes.push_back(chooser.note->text().toStdString());
        }
        chooser.type("~/我的 文档/报告 \"一\".txt");
        followed = chooser.current();  // the tree follows the field
        chooser.pressEnter();
    });
    EXPECT_EQ(notes,
              (std::vector<std::string>{"请选择或输入一个路径。", "找不到“~/我的 文档/没有”。"}));
    EXPECT_EQ(followed, document);
    EXPECT_EQ(chosen, document);
}

TEST(FileChooser, WithoutAPlaceItOpensAtTheLastChoiceOrAtHome) {
    Folders folders;
    const std::string last = folders.file("上次/picked.png");
    std::string atHome;
    // Somewhere else first, then the home folder at a click.
    EXPECT_EQ(choose("",
                     [&](const Chooser& chooser) {
                         chooser.type(QString::fromStdString(last));
                         chooser.dialog->findChild<QPushButton*>("主文件夹")->click();
                         atHome = chooser.current();
                         chooser.type(QString::fromStdString(last));
                         chooser.pressEnter();
                     }),
              last);
    EXPECT_EQ(atHome, folders.home);

    std::string opened;
    const auto openedAt = [&](const Chooser& chooser) {
        opened = chooser.shown() ? chooser.current() : "";
        chooser.dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    };
    EXPECT_EQ(choose(folders.root + "/no such file", openedAt), "");
    EXPECT_EQ(opened, last);  // the last choice of the run; a cancel changes nothing
    EXPECT_EQ(choose("", openedAt), "");
    EXPECT_EQ(opened, last);
    fs::remove_all(folders.root + "/上次");
    EXPECT_EQ(choose("", openedAt), "");
    EXPECT_EQ(opened, folders.home);  // what is gone is passed over
}

}  // namespace
