#include "launcher/web/web_panel.h"

#include "base/page_list.h"
#include "base/panel_schedule.h"
#include "launcher/ui/services.h"
#include "launcher/web/cookie_store.h"
#include "launcher/web/page_fetch.h"
#include "launcher/web/page_view_loader.h"
#include "platform/shell_open.h"

#include <QTimer>

#include <cstdlib>

WebPanel::WebPanel(QWidget* parent) : QWidget(parent), fetches_(std::make_shared<PanelFetches>()) {
    setObjectName("超文本浏览框_AD");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    fetches_->showPage = [this](const std::string& address) {
        QMetaObject::invokeMethod(
            this, [this, address] { showPage(QString::fromStdString(address)); },
            Qt::QueuedConnection);
    };
}

WebPanel::~WebPanel() {
    {
        std::lock_guard lock(fetches_->mutex);
        fetches_->showPage = nullptr;
    }
    fetches_->requests.Stop();
    for (auto& [thread, ended] : threads_)
        thread.join();
}

void WebPanel::StartRotation(QTimer* timer, const std::string& programFolder) {
    timer_ = timer;
    programFolder_ = programFolder;
    connect(timer, &QTimer::timeout, this, &WebPanel::tick);
}

int WebPanel::loadCount() const {
    return fetches_->loadCount;
}

QWidget* WebPanel::view() const {
    return view_ ? view_->widget() : nullptr;
}

void WebPanel::tick() {
    if (const std::optional<int> period = base::PanelPeriodAtTick(fetches_->loadCount))
        ui::SetTimerPeriod(timer_, *period);
    joinEndedFetches();
    auto ended = std::make_shared<std::atomic<bool>>(false);
    threads_.emplace_back(
        [fetches = fetches_, server = PanelServerAddress(), ended] {
            LoadWebPanelPage(*fetches, server);
            *ended = true;
        },
        ended);
}

void WebPanel::joinEndedFetches() {
    std::erase_if(threads_, [](auto& fetch) {
        if (!*fetch.second)
            return false;
        fetch.first.join();
        return true;
    });
}

// The address as the list gave it is kept; the view gets it as a browser reads it, and
// only when it is a web address.
void WebPanel::showPage(const QString& address) {
    address_ = address;
    const QUrl url(QString::fromStdString(base::BrowserAddressText(address.toStdString())));
    if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https"))
        return;
    if (!viewTried_) {
        viewTried_ = true;
        view_ = LoadPageView(programFolder_, this, [](const QUrl& link) {
            (void)platform::ShellOpen(link.toString(QUrl::FullyEncoded).toStdString(), "",
                                      "");  // a failure tells the user itself
        });
        if (view_) {
            setAttribute(Qt::WA_TransparentForMouseEvents, false);
            view_->widget()->setGeometry(rect());
            view_->widget()->show();
        }
    }
    if (view_)
        view_->load(url);
}

std::string PanelServerAddress() {
    const char* address = std::getenv("LAUNCHER_PANEL_SERVER");
    return address && *address ? address : LAUNCHER_PANEL_SERVER_DEFAULT;
}
