// The page view module: the web panel's browser view on the browser engine. The panel is a
// view, not a browser: it shows http and https pages only, reads no local files, opens no
// windows or dialogs, starts no downloads, keeps nothing on disk and does not reach the
// clipboard; a link that the user follows opens outside, in the desktop's browser.

#include "launcher/web/page_view.h"

#include <QChildEvent>
#include <QElapsedTimer>
#include <QQuickWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWindow>

#include <functional>
#include <utility>

namespace {

bool IsWebAddress(const QUrl& url) {
    return url.scheme() == "http" || url.scheme() == "https";
}

// The user's clicks and key presses in the view. The engine reports a page's own scripted
// navigations as link clicks too: only one that comes just after the user acted is the
// user's.
class UserActions : public QObject {
public:
    explicit UserActions(QWidget* view) : QObject(view) { view->installEventFilter(this); }

    // Whether the user clicked or pressed a key in the view just now; each action counts
    // once.
    bool TakeRecent() {
        const bool recent = last_.isValid() && last_.elapsed() < kRecentMs;
        last_.invalidate();
        return recent;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ChildAdded) {
            // The engine's input widget is made with the first page.
            if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType())
                child->installEventFilter(this);
        } else if (event->type() == QEvent::MouseButtonRelease ||
                   event->type() == QEvent::KeyPress) {
            last_.start();
        }
        return false;
    }

private:
    static constexpr int kRecentMs = 1000;
    QElapsedTimer last_;
};

// Opens a web link outside when the user has just acted; a page's own attempts go nowhere.
class LinkOpener {
public:
    LinkOpener(UserActions* actions, OpenLinkFunction openLink)
        : actions_(actions), openLink_(std::move(openLink)) {}

    // True when the link was the user's, whether or not it could be opened.
    bool Open(const QUrl& url) const {
        if (!actions_->TakeRecent())
            return false;
        if (IsWebAddress(url))
            openLink_(url);
        return true;
    }

private:
    UserActions* actions_;
    OpenLinkFunction openLink_;
};

// The page of a window that a page asks for: its first navigation, the address of the
// link, is opened outside and the page goes away.
class LinkCatcher : public QWebEnginePage {
public:
    LinkCatcher(QWebEngineProfile* profile, QObject* parent, const LinkOpener& opener)
        : QWebEnginePage(profile, parent), opener_(opener) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        opener_.Open(url);
        deleteLater();
        return false;
    }

private:
    LinkOpener opener_;
};

class PanelPage : public QWebEnginePage {
public:
    PanelPage(QWebEngineProfile* profile, QObject* parent, LinkOpener opener)
        : QWebEnginePage(profile, parent), opener_(std::move(opener)) {
        connect(this, &QWebEnginePage::featurePermissionRequested, this,
                [this](const QUrl& origin, Feature feature) {
                    setFeaturePermission(origin, feature, PermissionDeniedByUser);
                });
    }

protected:
    // A link that the user follows opens outside; the page may still move on by itself.
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool) override {
        if (type == NavigationTypeLinkClicked && opener_.Open(url))
            return false;
        return IsWebAddress(url) || url.scheme() == "about" || url.scheme() == "data" ||
               url.scheme() == "blob";
    }

    QWebEnginePage* createWindow(WebWindowType) override {
        return new LinkCatcher(profile(), parent(), opener_);
    }

    QStringList chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) override {
        return {};
    }
    void javaScriptAlert(const QUrl&, const QString&) override {}
    bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override {
        return false;
    }

private:
    LinkOpener opener_;
};

void Restrict(QWebEngineSettings* settings) {
    using Setting = QWebEngineSettings::WebAttribute;
    for (const Setting setting :
         {Setting::LocalContentCanAccessFileUrls, Setting::LocalContentCanAccessRemoteUrls,
          Setting::JavascriptCanOpenWindows, Setting::JavascriptCanAccessClipboard,
          Setting::JavascriptCanPaste, Setting::AllowWindowActivationFromJavaScript,
          Setting::PluginsEnabled, Setting::PdfViewerEnabled, Setting::FullScreenSupportEnabled,
          Setting::ScreenCaptureEnabled})
        settings->setAttribute(setting, false);
}

// Qt replaces a window's native window when the first widget that draws through OpenGL, as
// the engine's view does, appears in it, and from then on draws the whole window through
// OpenGL. Left to the engine, that happens while its first page loads, just as the engine
// makes its own graphics contexts: the window vanishes for a moment and that page may stay
// blank. A widget of that kind, made and dropped here, makes the switch before the engine
// starts.
void DrawWindowThroughOpenGl(QWidget* inside) {
    delete new QQuickWidget(inside);
}

// Runs then once the window that was just switched is on the screen again: at once when it
// is not shown, after a while when the window system never says so.
class WhenOnScreen : public QObject {
public:
    WhenOnScreen(QWidget* inside, std::function<void()> then)
        : QObject(inside), then_(std::move(then)) {
        const QWidget* top = inside->window();
        QWindow* window = top->windowHandle();
        if (!window || !top->isVisible() || top->isMinimized() || window->isExposed()) {
            QTimer::singleShot(0, this, [this] { finish(); });
            return;
        }
        window->installEventFilter(this);
        QTimer::singleShot(kLongestWaitMs, this, [this] { finish(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed())
            QTimer::singleShot(0, this, [this] { finish(); });
        return false;
    }

private:
    static constexpr int kLongestWaitMs = 3000;

    void finish() {
        if (std::function<void()> then = std::exchange(then_, nullptr))
            then();
        deleteLater();
    }

    std::function<void()> then_;
};

// The view lives in a place holder of its own from the start; the engine itself starts once
// the window draws through OpenGL and is on the screen, and loads what it was asked for by
// then.
class EnginePageView : public PageView {
public:
    EnginePageView(QWidget* parent, OpenLinkFunction openLink)
        : host_(new QWidget(parent)), openLink_(std::move(openLink)) {
        auto* layout = new QVBoxLayout(host_);
        layout->setContentsMargins(0, 0, 0, 0);
        DrawWindowThroughOpenGl(host_);
        new WhenOnScreen(host_, [this] { startEngine(); });
    }

    // The pages go before the profile that they use.
    ~EnginePageView() override {
        delete view_;
        delete profile_;
        delete host_;
    }

    QWidget* widget() override { return host_; }
    void load(const QUrl& url) override {
        if (view_)
            view_->setUrl(url);
        else
            pending_ = url;
    }

private:
    void startEngine() {
        // A profile without a storage name keeps everything in memory.
        profile_ = new QWebEngineProfile(host_);
        profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        QObject::connect(profile_, &QWebEngineProfile::downloadRequested, profile_,
                         [](QWebEngineDownloadRequest* download) { download->cancel(); });
        view_ = new QWebEngineView(host_);
        view_->setPage(new PanelPage(profile_, view_,
                                     LinkOpener(new UserActions(view_), std::move(openLink_))));
        Restrict(view_->page()->settings());
        view_->setContextMenuPolicy(Qt::NoContextMenu);
        host_->layout()->addWidget(view_);
        if (pending_.isValid())
            view_->setUrl(pending_);
    }

    QWidget* host_;
    OpenLinkFunction openLink_;
    QUrl pending_;
    QWebEngineProfile* profile_ = nullptr;
    QWebEngineView* view_ = nullptr;
};

}  // namespace

extern "C" Q_DECL_EXPORT PageView* CreatePageView(QWidget* parent, OpenLinkFunction openLink) {
    return new EnginePageView(parent, std::move(openLink));
}
