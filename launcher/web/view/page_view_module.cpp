// The page view module: the web panel's browser view on the browser engine. The panel is a
// view, not a browser: it shows http and https pages only, reads no local files, opens no
// windows or dialogs, starts no downloads, keeps nothing on disk and does not reach the
// clipboard; a link that the user follows opens outside, in the desktop's browser.

#include "launcher/web/page_view.h"

#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

bool IsWebAddress(const QUrl& url) {
    return url.scheme() == "http" || url.scheme() == "https";
}

void OpenWebLink(const OpenLinkFunction& openLink, const QUrl& url) {
    if (IsWebAddress(url))
        openLink(url);
}

// The page of a window that a page asks for: its first navigation, the address of the
// link, is opened outside and the page goes away.
class LinkCatcher : public QWebEnginePage {
public:
    LinkCatcher(QWebEngineProfile* profile, QObject* parent, OpenLinkFunction openLink)
        : QWebEnginePage(profile, parent), openLink_(std::move(openLink)) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        OpenWebLink(openLink_, url);
        deleteLater();
        return false;
    }

private:
    OpenLinkFunction openLink_;
};

class PanelPage : public QWebEnginePage {
public:
    PanelPage(QWebEngineProfile* profile, QObject* parent, OpenLinkFunction openLink)
        : QWebEnginePage(profile, parent), openLink_(std::move(openLink)) {
        connect(this, &QWebEnginePage::featurePermissionRequested, this,
                [this](const QUrl& origin, Feature feature) {
                    setFeaturePermission(origin, feature, PermissionDeniedByUser);
                });
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool) override {
        if (type == NavigationTypeLinkClicked) {
            OpenWebLink(openLink_, url);
            return false;
        }
        return IsWebAddress(url) || url.scheme() == "about" || url.scheme() == "data" ||
               url.scheme() == "blob";
    }

    QWebEnginePage* createWindow(WebWindowType) override {
        return new LinkCatcher(profile(), parent(), openLink_);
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
    OpenLinkFunction openLink_;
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

class EnginePageView : public PageView {
public:
    EnginePageView(QWidget* parent, OpenLinkFunction openLink)
        // A profile without a storage name keeps everything in memory.
        : profile_(new QWebEngineProfile(parent)), view_(new QWebEngineView(parent)) {
        profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        QObject::connect(profile_, &QWebEngineProfile::downloadRequested, profile_,
                         [](QWebEngineDownloadRequest* download) { download->cancel(); });
        view_->setPage(new PanelPage(profile_, view_, std::move(openLink)));
        Restrict(view_->page()->settings());
        view_->setContextMenuPolicy(Qt::NoContextMenu);
    }

    // The pages go before the profile that they use.
    ~EnginePageView() override {
        delete view_;
        delete profile_;
    }

    QWidget* widget() override { return view_; }
    void load(const QUrl& url) override { view_->setUrl(url); }

private:
    QWebEngineProfile* profile_;
    QWebEngineView* view_;
};

}  // namespace

extern "C" Q_DECL_EXPORT PageView* CreatePageView(QWidget* parent, OpenLinkFunction openLink) {
    return new EnginePageView(parent, std::move(openLink));
}
