// Finding items by typing on a loaded main window: the search opens from the lists, its
// keys, a start from the results with a real program, and the start counts kept across
// runs.

#include "launcher/items/search/search_panel.h"
#include "items_test_window.h"
#include "launcher/app/launcher_instance.h"
#include "launcher/core/usage_counts.h"
#include "launcher/items/launch/item_commands.h"
#include "platform/single_instance.h"
#include "support/start_record.h"

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <filesystem>
#include <future>

namespace {

namespace fs = std::filesystem;

// A LoadedLauncher with two categories of two items each, plus a copy of the start recorder. temp
// is declared before record and program, so the folder exists when their paths are built from it;
// declared after them, path() would run on a folder not yet made.
struct SearchLauncher : LoadedLauncher {
    QTemporaryDir temp;
    const std::string record = temp.path().toStdString() + "/record";
    const std::string program = temp.path().toStdString() + "/记事 本";

    SearchLauncher()
        : LoadedLauncher({{"办公",
                           {{"Notes", "/nonexistent/notes", "", "", "", -1},
                            {"微信", "/nonexistent/wechat", "", "", "", -1}}},
                          {"工具",
                           {{"记事本", "", "--new 'a b'", "", "", -1},
                            {"Thunderbird Mail", "/nonexistent/tb", "", "", "", -1}}}}) {
        // The target path holds a space and non-ASCII characters, so the start is checked to pass
        // it whole as one argument.
        fs::copy_file(START_RECORDER, program);
        // Fills in the empty path of the 记事本 entry so that starting it runs the copied recorder;
        // START_RECORD, set next, names the file the recorder writes, which the tests wait for and
        // read.
        store().ItemsOf(2).Paths[0] = program;
        ::setenv("START_RECORD", record.c_str(), 1);
    }
    SearchPanel* search() const { return window->searchPanel(); }
    // Sends each character as a key press with no key code, only its text, to whichever widget is
    // given; sendEvent delivers synchronously, so the search has reacted before type returns.
    void type(QWidget* to, const QString& text) {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(to, &press);
        }
    }
    // Unlike type, this always goes to the search box, for keys that carry no text such as Escape,
    // Return and the arrows.
    void key(Qt::Key which, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, which, modifiers);
        QApplication::sendEvent(search()->box(), &press);
    }
    // Each result row as "name|category" from the tree's first two columns, in shown order; empty
    // when nothing matches.
    QStringList results() const {
        QStringList rows;
        for (int row = 0; row < search()->results()->topLevelItemCount(); ++row)
            rows << search()->results()->topLevelItem(row)->text(0) + "|" +
                        search()->results()->topLevelItem(row)->text(1);
        return rows;
    }
};

// Typing "WX" on the category list must open the search with those keys already in the box and
// find 微信 in 办公, a name with no Latin letters.
TEST(SearchPanel, TypingInAListSearchesEveryCategory) {
    SearchLauncher launcher;
    launcher.type(launcher.list, "WX");
    ASSERT_TRUE(launcher.search()->isVisible());
    EXPECT_EQ(launcher.search()->box()->text(), "WX");
    EXPECT_EQ(launcher.results(), QStringList{"微信|办公"});
    // setText alone does not emit textEdited, which Qt sends only for user edits, so the signal is
    // emitted by hand to run the search as a keystroke would.
    const auto retype = [&](const QString& text) {
        launcher.search()->box()->setText(text);
        emit launcher.search()->box()->textEdited(text);
        return launcher.results();
    };
    // A name prefix before a substring; the path's last part counts too.
    EXPECT_EQ(retype("n"), (QStringList{"Notes|办公", "Thunderbird Mail|工具"}));
    // "tb" matches no name, only the last part of the path /nonexistent/tb.
    EXPECT_EQ(retype("tb"), QStringList{"Thunderbird Mail|工具"});
    // No match says so in the list's place.
    const auto noMatchShown = [&] {
        const auto* note = launcher.search()->findChild<QLabel*>("标签_没有找到");
        return note && note->isVisible() && note->text() == "没有找到" &&
               !launcher.search()->results()->isVisible();
    };
    EXPECT_FALSE(noMatchShown());
    // "tbz" narrows the one match down to none, so the label takes the place of the hidden result
    // tree.
    EXPECT_EQ(retype("tbz"), QStringList{});
    EXPECT_TRUE(noMatchShown());
    // Going back to a text that matches must hide the label again and show the tree.
    EXPECT_EQ(retype("tb"), QStringList{"Thunderbird Mail|工具"});
    EXPECT_FALSE(noMatchShown());
    EXPECT_TRUE(launcher.search()->results()->isVisible());
}

TEST(SearchPanel, EscapeOrAnEmptyBoxLeavesTheViewAsItWas) {
    SearchLauncher launcher;
    // Opens category row 0, whose item view must still be showing after the search ends.
    launcher.clickRow(0);
    QWidget* view = launcher.view(1);
    ASSERT_TRUE(view->isVisible());
    launcher.type(view, "no");
    ASSERT_TRUE(launcher.search()->isVisible());
    // Escape closes the search and returns to the open view and to category row 0.
    launcher.key(Qt::Key_Escape);
    EXPECT_FALSE(launcher.search()->isVisible());
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(launcher.state().OpenCategoryRow, 0);

    launcher.type(view, "x");
    // Emptying the box as an edit closes the search just as Escape does.
    launcher.search()->box()->clear();
    emit launcher.search()->box()->textEdited("");
    EXPECT_FALSE(launcher.search()->isVisible());
    // A key with Ctrl is a command, not a search.
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, "\x03");
    QApplication::sendEvent(view, &copy);
    EXPECT_FALSE(launcher.search()->isVisible());
}

TEST(SearchPanel, EnterStartsTheChosenItemAndTheCountsSurviveARestart) {
    SearchLauncher launcher;
    // "jsb" finds only 记事本.
    launcher.type(launcher.list, "jsb");
    ASSERT_EQ(launcher.results(), QStringList{"记事本|工具"});
    // Return starts the current row, the only match.
    launcher.key(Qt::Key_Return);
    // The recorder writes its record only once it runs, so reading before the file exists would
    // race the start.
    ASSERT_TRUE(waitFor([&] { return fs::exists(launcher.record); }));
    const std::optional<StartRecord> started = TakeStartRecord(launcher.record);
    ASSERT_TRUE(started);
    // The stored arguments --new 'a b' are split as a shell would split them: the quotes keep a b
    // as one argument, and the program path with its space stays whole.
    EXPECT_EQ(started->argv, (std::vector<std::string>{launcher.program, "--new", "a b"}));
    EXPECT_FALSE(launcher.search()->isVisible());
    EXPECT_EQ(launcher.state().OpenCategoryRow, 1);  // the item's category is shown
    // One start counts once for the program's path.
    EXPECT_EQ(launcher.usage().Of(launcher.program).count, 1);

    waitFor([] { return false; }, 100);  // the count is written after the start
    // restart reloads the launcher, so the count of 1 seen next has to come back from what was
    // written.
    launcher.restart();
    EXPECT_EQ(launcher.usage().Of(launcher.program).count, 1);
    // Among equal matches the started item comes first.
    launcher.type(launcher.list, "t");
    EXPECT_EQ(launcher.results().value(0), "Thunderbird Mail|工具");
    launcher.key(Qt::Key_Escape);
    launcher.type(launcher.list, "本");
    EXPECT_EQ(launcher.results(), QStringList{"记事本|工具"});
}

TEST(SearchPanel, ASearchAfterAChangeFindsTheItemsAsTheyAreNow) {
    SearchLauncher launcher;
    launcher.type(launcher.list, "n");
    ASSERT_EQ(launcher.results(), (QStringList{"Notes|办公", "Thunderbird Mail|工具"}));
    launcher.key(Qt::Key_Escape);
    launcher.clickRow(0);
    launcher.view(1)->setCurrentItem(launcher.view(1)->topLevelItem(0));
    // Deletes the current item, Notes, through the item menu before searching again.
    trigger(launcher.window->panel().itemMenu(), "&4.删除项目");
    launcher.type(launcher.view(1), "n");
    // The new search must not find the deleted Notes, only Thunderbird Mail through its n.
    EXPECT_EQ(launcher.results(), QStringList{"Thunderbird Mail|工具"});
}

TEST(SearchPanel, UpDownChooseAndADamagedCountsFileCountsNothing) {
    SearchLauncher launcher;
    // Of these lines only 7, 9, /nonexistent/tb is whole; the others, with a non-number, a missing
    // path, nothing at all or a lone -, are passed over without stopping the read.
    LauncherTestFolders::writeFile(launcher.folders.dataPath() + "usage.txt",
                                   "x\tgarbage\n5\t\n\n7\t9\t/nonexistent/tb\n-");
    launcher.restart();
    EXPECT_EQ(launcher.usage().Of("/nonexistent/tb").count, 7);
    launcher.type(launcher.list, "e");
    ASSERT_GE(launcher.results().size(), 2);
    // Thunderbird Mail's count of 7 puts it first among the matches for e.
    EXPECT_EQ(launcher.results().value(0), "Thunderbird Mail|工具");
    QTreeWidget* results = launcher.search()->results();
    launcher.key(Qt::Key_Down);
    EXPECT_EQ(results->indexOfTopLevelItem(results->currentItem()), 1);
    // Up from row 1 goes back to row 0.
    launcher.key(Qt::Key_Up);
    launcher.key(Qt::Key_Up);  // stays on the first row
    EXPECT_EQ(results->indexOfTopLevelItem(results->currentItem()), 0);
}

}  // namespace

namespace {

TEST(KeyboardUse, TabGoesRoundTheRollerMenuTheCategoryListAndTheOpenItemView) {
    SearchLauncher launcher;
    launcher.clickRow(0);
    launcher.window->activateWindow();
    // The walk starts on the category list; each Tab is sent to whatever holds focus at that
    // moment.
    launcher.list->setFocus();
    QStringList stops;
    // Six presses with only new stops kept: the sorted set must be exactly the three below, so a
    // stop never reached or any extra widget fails.
    for (int step = 0; step < 6; ++step) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        // Focus outside the three is named by its class, so a stray stop shows in the failed list.
        const QString stop = focused == launcher.list      ? "categories"
                             : focused == launcher.view(1) ? "items"
                             : launcher.window->rollerMenu()->isAncestorOf(focused)
                                 ? "roller"
                                 : focused->metaObject()->className();
        if (!stops.contains(stop))
            stops << stop;
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(focused, &tab);
    }
    stops.sort();
    EXPECT_EQ(stops, (QStringList{"categories", "items", "roller"}));
}

}  // namespace

namespace {

TEST(SearchPanel, ASearchRequestOfAnotherProcessShowsItsResults) {
    SearchLauncher launcher;
    // Hidden first, so the request has to show the window as well as the search.
    launcher.window->hide();
    // Sent from another thread: this one answers it.
    auto sent = std::async(std::launch::async, [] {
        return platform::SendInstanceRequest(kWindowClassName, std::string(kSearchRequest) + "wx");
    });
    // waitFor runs this thread's event loop, which is what lets the request be answered; calling
    // sent.get() here would block that loop.
    ASSERT_TRUE(waitFor([&] { return launcher.search()->isVisible(); }));
    EXPECT_TRUE(launcher.window->isVisible());
    EXPECT_EQ(launcher.results(), QStringList{"微信|办公"});
    // Polled with a zero wait rather than a blocking get, for the same reason.
    ASSERT_TRUE(waitFor(
        [&] { return sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(sent.get().delivery, platform::RequestDelivery::kDone);
}

// "launcher --search TEXT" with a running launcher: a text of some KiB is searched whole;
// one beyond what a request takes is refused before anything is sent, with the reason and
// exit code 1, and no launcher starts.
TEST(SearchPanel, LauncherDashSearchHandsTextsOfSomeKibToTheRunningLauncher) {
    SearchLauncher launcher;
    // A copy of the built program in this test's program folder, run as a second process.
    const QString program = launcher.folders.programPath() + "launcher";
    ASSERT_TRUE(QFile::copy(LAUNCHER_APP_DIR "/launcher", program));
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Answers any message box at once, so a stuck dialog cannot hang the child.
    environment.insert("LAUNCHER_MESSAGEBOX_ANSWERS", "1");  // never waits on a box
    run.setProcessEnvironment(environment);
    // Starts the program and waits up to 10 s for it to end; -1 marks a process still running.
    const auto search = [&](const QString& text) {
        run.start(program, {"--search", text});
        return waitFor([&] { return run.state() == QProcess::NotRunning; }, 10000) ? run.exitCode()
                                                                                   : -1;
    };
    const QString chinese = QString("微信办公").repeated(300);  // 3600 bytes in UTF-8
    const QString longest = QString("x").repeated(8192 - 7);    // with "search ", 8 KiB

    // Both sizes must be accepted with exit code 0 and appear whole in the box.
    for (const QString& text : {chinese, longest}) {
        ASSERT_EQ(search(text), 0) << run.readAllStandardError().toStdString();
        EXPECT_TRUE(waitFor([&] { return launcher.search()->box()->text() == text; }));
    }
    // One byte over, 8186 bytes, is refused with exit code 1.
    EXPECT_EQ(search(longest + "x"), 1);
    EXPECT_EQ(run.readAllStandardError(),
              "launcher: the search text is 8186 bytes long; at most 8185 are taken\n");
    // The refused text reached nothing, so the box keeps the previous, longest text.
    EXPECT_EQ(launcher.search()->box()->text(), longest);
}

}  // namespace
