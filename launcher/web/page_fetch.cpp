/*
 * Fetches a panel server's page list, cuts the body at its first zero byte, decodes and splits it,
 * and hands one address picked by the tick count to the panel under the shared lock before
 * counting the load.
 */
#include "launcher/web/page_fetch.h"

#include "base/page_list.h"
#include "base/text_codec.h"
#include "platform/clock.h"

std::string PageListAddress(const std::string& server) {
    return server + "/tool/boxlist.txt";
}

std::string FallbackPageAddress(const std::string& server) {
    return server + "/box";
}

void LoadWebPanelPage(PanelFetches& fetches, const std::string& server) {
    const std::string body = WebRequest(PageListAddress(server), {.group = &fetches.requests});
    // The list is a text: it ends at its first zero byte.
    const std::string text = base::DecodeCp936(std::string_view(body).substr(0, body.find('\0')));
    const std::vector<std::string> members = base::CutPageList(text);
    if (members.empty())
        return;
    const std::vector<std::string> addresses =
        base::PageAddresses(members, FallbackPageAddress(server));
    {
        std::lock_guard lock(fetches.mutex);
        // showPage is empty once the panel has closed; holding the lock keeps it from being
        // emptied during the call.
        if (fetches.showPage)
            fetches.showPage(addresses[base::PickPage(addresses.size(), platform::TickCount())]);
    }
    // Counted even when the panel had already closed and no page was shown.
    ++fetches.loadCount;
}
