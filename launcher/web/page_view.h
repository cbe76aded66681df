#pragma once
// The browser view of the web panel, made by the page view module, which alone links the
// browser engine: the launcher loads that module when the first page address arrives, so
// that the engine costs nothing before. The module exports kCreatePageViewName, a function
// of type CreatePageViewFunction.

#include <QUrl>
#include <QWidget>

#include <functional>

class PageView {
public:
    virtual ~PageView() = default;
    // The view's widget, a child of the parent it was made for.
    virtual QWidget* widget() = 0;
    // Shows the page at url (http or https).
    virtual void load(const QUrl& url) = 0;
};

// Handles a link that the user follows in the view: it opens outside the panel.
using OpenLinkFunction = std::function<void(const QUrl& url)>;

using CreatePageViewFunction = PageView* (*)(QWidget* parent, OpenLinkFunction openLink);
inline constexpr const char* kCreatePageViewName = "CreatePageView";
// The module's base name; it lies beside the launcher program.
inline constexpr const char* kPageViewModuleName = "page_view";
