#pragma once
// One fetch of the web panel's page list (LoadWebPanelPage), run on a thread of its own:
// the list from the panel's server, cut into addresses, one picked at random and handed to
// the panel.

#include "launcher/web/web_request.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

// What the panel and its fetch threads share.
struct PanelFetches {
    // PanelLoadCount: the fetches that delivered a list with at least one member.
    std::atomic<std::int32_t> loadCount{0};
    // The panel's requests, stopped when it closes.
    RequestGroup requests;
    // Hands an address to the panel (on its own thread); called with the lock held, and
    // emptied by the panel when it closes.
    std::mutex mutex;
    std::function<void(const std::string& address)> showPage;
};

// The page list and the fallback page of a panel server.
std::string PageListAddress(const std::string& server);
std::string FallbackPageAddress(const std::string& server);

// Fetches the list from the server; when it has members, hands one address (picked with
// the tick count as the seed) to the panel and counts the load. Changes nothing otherwise.
void LoadWebPanelPage(PanelFetches& fetches, const std::string& server);
