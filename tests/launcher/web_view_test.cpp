// The web panel's browser view on a real X server: a page from the list shows in it, a link
// that the user clicks opens outside, and a page reaches no file, window, dialog, download
// or clipboard of the user's.

#include "base/page_list.h"
#include "launcher/web/web_panel.h"
#include "launcher_test_support.h"
#include "platform/clock.h"
#include "platform/shell_open.h"
#include "support/loaded_libraries.h"
#include "support/start_record.h"
#include "support/x_server.h"
#include "web_test_server.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#if defined(__SANITIZE_ADDRESS__)
// Under the address sanitizer: the browser engine's own code frees some objects with the
// size of another type, which is not ours to mend.
extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0";
}
#endif

namespace {

namespace fs = std::filesystem;

constexpr const char* kGreenPage = R"page(<html><body style="margin:0;background:rgb(0,200,0)">
<a href="/clicked.html" style="display:block;width:100vw;height:100vh"></a>
</body></html>)page";

constexpr const char* kRedPage =
    R"page(<html><body style="background:rgb(200,0,0)"></body></html>)page";

// Tries what a panel must not allow, then stays green.
constexpr const char* kPushyPage = R"page(<html><body style="margin:0;background:rgb(0,200,0)">
<p id="text">select me</p>
<script>
  alert('dialog');
  window.open('/clicked.html');
  document.execCommand('selectAll');
  document.execCommand('copy');
  if (navigator.clipboard) navigator.clipboard.writeText('from the page').catch(() => {});
  fetch('file:///etc/hostname').then(() => {
    document.body.style.background = 'rgb(200,0,0)';
  }).catch(() => {});
  setTimeout(() => { location.href = '/download.bin'; }, 200);
  setTimeout(() => { location.href = 'file:///etc/hostname'; }, 400);
</script></body></html>)page";

bool IsGreen(QRgb pixel) {
    return qRed(pixel) < 40 && qGreen(pixel) > 160 && qBlue(pixel) < 40;
}

// A page shown in the panel: a real X window in front of the test, the panel's view
// module from the build, the panel's server and the desktop opener standing in.
struct ShownPanel {
    WebTestServer server;
    QTemporaryDir temp;
    const std::string record = temp.path().toStdString() + "/record";
    QWidget window;
    QTimer* timer = new QTimer(&window);
    WebPanel* panel = new WebPanel(&window);

    explicit ShownPanel(const char* page) {
        // Both members of the list, the fallback and the address, are the page.
        server.serve("tool/boxlist.txt", server.Url("/box") + "\r\n");
        server.serve("box", page);
        server.serve("clicked.html", kRedPage);
        server.serve("download.bin", std::string(4096, 'd'));
        const std::string opener = temp.path().toStdString() + "/opener";
        fs::copy_file(START_RECORDER, opener);
        platform::SetDesktopOpenerForTesting(opener);
        setenv("START_RECORD", record.c_str(), 1);
        setenv("LAUNCHER_PANEL_SERVER", server.Url("").c_str(), 1);
        window.setGeometry(0, 0, 600, 300);
        panel->setGeometry(168, 16, 400, 200);
        panel->StartRotation(timer, LAUNCHER_APP_DIR "/");
        window.show();
    }

    // The panel's pixels as the X server shows them.
    QImage screen() const {
        const QPoint origin = panel->mapToGlobal(QPoint(0, 0));
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, origin.x(), origin.y(), panel->width(), panel->height())
            .toImage();
    }
    bool showsGreen() const {
        const QImage shot = screen();
        for (const QPoint at : {QPoint(10, 190), QPoint(200, 100), QPoint(390, 190)})
            if (!IsGreen(shot.pixel(at)))
                return false;
        return true;
    }
    bool openedOutside() const { return fs::exists(record); }

    // The system's OpenGL driver that draws the view is unloaded when its context ends,
    // while memory that only its own variables point to is still held: the leak checker,
    // which runs at the end of the process, would report it as lost.
    ~ShownPanel() { KeepLoaded("_dri.so"); }
};

bool ViewModuleBuilt() {
    return fs::exists(LAUNCHER_APP_DIR "/libpage_view.so");
}

TEST(WebView, ShowsAPageOfTheListAndOpensClickedLinksOutside) {
    if (!OnX11()) {
        ExpectPassesUnderX11();
        return;
    }
    if (!ViewModuleBuilt())
        GTEST_SKIP() << "built without the web view";
    auto owned = std::make_unique<ShownPanel>(kGreenPage);
    ShownPanel& shown = *owned;
    ASSERT_TRUE(shown.server.Started());
    // Nothing of the engine before the first page, then its view.
    EXPECT_FALSE(LibraryLoaded("WebEngine"));
    EXPECT_EQ(shown.panel->view(), nullptr);
    shown.panel->tick();
    ASSERT_TRUE(waitFor([&] { return shown.showsGreen(); }, 30000));

    // A real click of the X server's; the page may take a moment to take input once drawn.
    const QPoint inPage = shown.panel->mapToGlobal(QPoint(200, 100));
    for (int tries = 0; tries < 10 && !shown.openedOutside(); ++tries) {
        QProcess::execute("xdotool", {"mousemove", QString::number(inPage.x()),
                                      QString::number(inPage.y()), "click", "1"});
        waitFor([&] { return shown.openedOutside(); }, 1000);
    }
    const std::optional<StartRecord> start = TakeStartRecord(shown.record);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->argv.back(), shown.server.Url("/clicked.html"));
    waitFor([] { return false; }, 1000);
    EXPECT_TRUE(shown.showsGreen());  // the panel keeps its page

    // A page that never finishes loading holds up neither the window nor its closing.
    SilentServer silent;
    shown.server.serve("tool/boxlist.txt", silent.Url("/never"));
    std::uint32_t seed = 0;
    while (base::PickPage(2, seed) != 1)  // the second member, the silent page
        ++seed;
    platform::SetClockForTesting({[seed] { return seed; }, {}});
    shown.panel->tick();
    ASSERT_TRUE(
        waitFor([&] { return shown.panel->address().toStdString() == silent.Url("/never"); }));
    QElapsedTimer clock;
    clock.start();
    bool handled = false;
    QTimer::singleShot(100, [&] { handled = true; });
    EXPECT_TRUE(waitFor([&] { return handled; }, 1000));
    owned.reset();
    EXPECT_LT(clock.elapsed(), 3000);
    platform::SetClockForTesting({});
}

// Whether the browser engine runs in this process: its threads are there.
bool EngineThreadsRun() {
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && (name.starts_with("Chrome_") || name.starts_with("Viz")))
            return true;
    }
    return false;
}

// For each new native window that a widget gets: whether the engine ran at that moment.
class NativeWindowChanges : public QObject {
public:
    explicit NativeWindowChanges(QWidget* widget) { widget->installEventFilter(this); }
    std::vector<bool> engineRan;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WinIdChange && static_cast<QWidget*>(watched)->internalWinId())
            engineRan.push_back(EngineThreadsRun());
        return false;
    }
};

// The engine's view needs its window drawn through OpenGL, for which Qt gives the window a
// new native window: that happens before the engine starts, never while the engine makes its
// own graphics contexts for the first page, and the first page shows its colours.
TEST(WebView, TheWindowTurnsToOpenGlBeforeTheEngineStartsAndTheFirstPageShows) {
    if (!OnX11()) {
        ExpectPassesUnderX11();
        return;
    }
    if (!ViewModuleBuilt())
        GTEST_SKIP() << "built without the web view";
    ShownPanel shown(kGreenPage);
    ASSERT_TRUE(shown.server.Started());
    ASSERT_TRUE(waitFor([&] { return shown.window.windowHandle()->isExposed(); }));
    const NativeWindowChanges changes(&shown.window);
    shown.panel->tick();
    ASSERT_TRUE(waitFor([&] { return shown.showsGreen(); }, 30000));
    EXPECT_EQ(changes.engineRan, std::vector<bool>{false});
}

TEST(WebView, APageReachesNoFileWindowDialogDownloadOrClipboard) {
    if (!OnX11()) {
        ExpectPassesUnderX11();
        return;
    }
    if (!ViewModuleBuilt())
        GTEST_SKIP() << "built without the web view";
    QTemporaryDir home;
    setenv("HOME", home.path().toLocal8Bit().constData(), 1);
    QGuiApplication::clipboard()->setText("the user's");
    ShownPanel shown(kPushyPage);
    ASSERT_TRUE(shown.server.Started());
    shown.panel->tick();
    ASSERT_TRUE(waitFor([&] { return shown.showsGreen(); }, 30000));
    // The page's later steps have run by now (the download was asked for).
    waitFor([&] {
        for (const std::string& line : shown.server.LogLines(0))
            if (line.starts_with("GET /download.bin"))
                return true;
        return false;
    });
    waitFor([] { return false; }, 1000);

    EXPECT_TRUE(shown.showsGreen());
    EXPECT_FALSE(shown.openedOutside());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "the user's");
    int shownWindows = 0;
    for (const QWidget* window : QApplication::topLevelWidgets())
        shownWindows += window->isVisible() ? 1 : 0;
    EXPECT_EQ(shownWindows, 1);
    EXPECT_TRUE(fs::is_empty(home.path().toStdString()) ||
                !fs::exists(home.path().toStdString() + "/Downloads/download.bin"));
}

}  // namespace
