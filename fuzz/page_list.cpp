// The web panel's page list on any text: its members, their addresses and the pick.

#include <string>
#include <vector>

#include "base/page_list.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    const std::vector<std::string> members = base::CutPageList(text);

    // The members joined at "http://" give the text back, less a last "http://" at most.
    std::string joined;
    for (std::size_t i = 0; i < members.size(); ++i)
        joined += (i == 0 ? "" : "http://") + members[i];
    fuzz::Require(text.substr(0, joined.size()) == joined, "the members are the text's parts");
    const std::string_view rest = text.substr(joined.size());
    fuzz::Require(rest.empty() || rest == "http://" || (members.empty() && rest == text),
                  "the members leave out nothing but a last separator");

    const std::vector<std::string> addresses = base::PageAddresses(members, "http://fallback/");
    fuzz::Require(addresses.size() == members.size(), "each member has an address");
    for (const std::string& address : addresses)
        (void)base::BrowserAddressText(address);
    if (!members.empty()) {
        const std::uint32_t seed = size >= 4 ? data[0] | data[1] << 8 | data[2] << 16 |
                                                   static_cast<std::uint32_t>(data[3]) << 24
                                             : 0;
        fuzz::Require(base::PickPage(members.size(), seed) < members.size(),
                      "the pick is one of the members");
    }
    return 0;
}
