#pragma once
// Loads the page view module and makes the browser view, readying the process for the
// browser engine first: its sandbox stays on unless it cannot run here, and the shared
// graphics context that the engine needs is made now rather than at start-up.

#include "launcher/web/page_view.h"

#include <memory>
#include <string>

// The view made by the module in folder, or nothing when the module cannot be loaded.
std::unique_ptr<PageView> LoadPageView(const std::string& folder, QWidget* parent,
                                       OpenLinkFunction openLink);
