// The web request worker against a real nginx on loopback: the address's parts, the header
// lines that every request carries, the methods, the cookies, the room of the raw response
// headers, and the time limit against a server that never answers.

#include "launcher/web/web_request.h"
#include "launcher/web/cookie_store.h"
#include "web_test_server.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <map>
#include <set>
#include <sstream>

namespace {

constexpr const char* kAcceptList =
    "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*";

// The fields that /echo answers with.
std::map<std::string, std::string> Fields(const std::string& echo) {
    std::map<std::string, std::string> fields;
    std::istringstream lines(echo);
    for (std::string line; std::getline(lines, line);)
        if (const std::size_t equals = line.find('='); equals != std::string::npos)
            fields[line.substr(0, equals)] = line.substr(equals + 1);
    return fields;
}

// The cookies of a Cookie line, whose order the cookie engine chooses.
std::set<std::string> Cookies(const std::string& line) {
    std::set<std::string> cookies;
    std::size_t start = 0;
    for (std::size_t end; !line.empty(); start = end + 2) {
        end = line.find("; ", start);
        cookies.insert(line.substr(start, end - start));
        if (end == std::string::npos)
            break;
    }
    return cookies;
}

using CookieSet = std::set<std::string>;

struct WebRequests : ::testing::Test {
    WebTestServer server;
    QTemporaryDir data;
    const std::string cookieFile = data.path().toStdString() + "/cookies.txt";

    void SetUp() override {
        ASSERT_TRUE(server.Started());
        UseCookieFile(cookieFile);
    }
    std::map<std::string, std::string> echo(WebRequestOptions options = {}) {
        return Fields(WebRequest(server.Url("/echo"), options));
    }
};

TEST_F(WebRequests, TheAddressGivesHostPortAndPathWithQuery) {
    const std::string address = server.Url("/echo?a=1&b=/c");
    const auto fields = Fields(WebRequest(address));
    EXPECT_EQ(fields.at("uri"), "/echo?a=1&b=/c");
    EXPECT_EQ(fields.at("method"), "GET");
    // The upper-case host is the same server.
    EXPECT_EQ(Fields(WebRequest("http://LOCALHOST" + address.substr(16))).at("uri"),
              "/echo?a=1&b=/c");
}

TEST_F(WebRequests, EveryRequestCarriesTheDefaultLines) {
    const auto fields = echo();
    EXPECT_EQ(fields.at("accept"), kAcceptList);
    EXPECT_EQ(fields.at("referer"), server.Url("/echo"));
    EXPECT_EQ(fields.at("language"), "zh-cn");
    EXPECT_EQ(fields.at("agent"), "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)");
    EXPECT_EQ(fields.at("cookie"), "");
    EXPECT_EQ(fields.at("type"), "");
}

TEST_F(WebRequests, ExtraHeadersWithoutALineEndSwallowTheFirstDefault) {
    const auto fields = echo({.headers = "Referer: mine\r\nX-Extra: 1"});
    EXPECT_EQ(fields.at("referer"), "mine");
    EXPECT_EQ(fields.at("extra"), std::string("1Accept: ") + kAcceptList);
    EXPECT_EQ(fields.at("accept"), "");  // nothing else adds one
    EXPECT_EQ(fields.at("language"), "zh-cn");
}

TEST_F(WebRequests, APostSendsItsFormAndOtherMethodsAreRefused) {
    const auto posted = Fields(
        WebRequest(server.Url("/post"), {.method = "POST", .postData = "name=%E4%BD%A0&x=1"}));
    EXPECT_EQ(posted.at("method"), "POST");
    EXPECT_EQ(posted.at("type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(posted.at("length"), "18");

    std::string headers = "untouched";
    EXPECT_EQ(WebRequest(server.Url("/echo"), {.method = "PUT", .responseHeaders = &headers}), "");
    EXPECT_EQ(headers, "");

    // Lower-case "post" counts as a POST and goes out as given; an empty form adds no lines
    // (nginx refuses the lower-case method, and its error page is still the body).
    const std::string refused = WebRequest(server.Url("/echo"), {.method = "post"});
    EXPECT_NE(refused.find("400 Bad Request"), std::string::npos) << refused;

    const std::vector<std::string> log = server.LogLines(3);
    ASSERT_EQ(log.size(), 3u);  // /post, its proxied /echo, then "post": nothing for PUT
    EXPECT_EQ(log[1], "POST /post HTTP/1.1|200|name=%E4%BD%A0&x=1");
    EXPECT_EQ(log[2], "post /echo HTTP/1.1|400|-");
}

TEST_F(WebRequests, AnErrorStatusStillGivesItsBodyAndHeaders) {
    std::string headers;
    const std::string body = WebRequest(server.Url("/missing"), {.responseHeaders = &headers});
    EXPECT_NE(body.find("404 Not Found"), std::string::npos);
    EXPECT_TRUE(headers.starts_with("HTTP/1.1 404 Not Found\r\n")) << headers;
    EXPECT_TRUE(headers.ends_with("\r\n\r\n"));
}

TEST_F(WebRequests, CookiesAreKeptAndSentBack) {
    WebRequest(server.Url("/cookie/session"));
    WebRequest(server.Url("/cookie/nameless"));  // no "=": not a cookie, as browsers read it
    EXPECT_EQ(echo().at("cookie"), "session=1");
    // A cookie text of the caller's goes instead of the store's; blanks count as none. The
    // cookies that its response sets are kept all the same.
    EXPECT_EQ(echo({.cookie = "mine=1 "}).at("cookie"), "mine=1");  // nginx trims the blank
    WebRequest(server.Url("/cookie/lasting"), {.cookie = "mine=1"});
    EXPECT_EQ(Cookies(echo({.cookie = "   "}).at("cookie")), (CookieSet{"session=1", "lasting=2"}));
}

TEST_F(WebRequests, CookiesWithAnExpiryOutliveTheRun) {
    WebRequest(server.Url("/cookie/session"));
    WebRequest(server.Url("/cookie/lasting"));
    EXPECT_EQ(Cookies(echo().at("cookie")), (CookieSet{"session=1", "lasting=2"}));
    UseCookieFile(cookieFile);  // what the next run finds
    EXPECT_EQ(echo().at("cookie"), "lasting=2");
}

// A file that the launcher's earlier versions wrote: one cookie a line, its fields domain,
// 1 for that host only, path, 1 for secure, expiry, name and value, "%" escaped.
TEST_F(WebRequests, ACookieFileOfEarlierVersionsStillLoads) {
    const std::string lines[] = {"example.org\t1\t/\t0\t4102444800\told\tv%25",
                                 "example.net\t0\t/\t0\t4102444800\twide\t1"};
    std::ofstream(cookieFile) << lines[0] << "\nexample.org\t1\t/\t0\t1000\texpired\t1\n"
                              << lines[1] << "\ndamaged line\n";
    UseCookieFile(cookieFile);
    const auto cookieFor = [&](const std::string& host) {
        return Fields(WebRequest("http://" + host + "/echo", {.proxy = server.Proxy()}))["cookie"];
    };
    EXPECT_EQ(cookieFor("example.org"), "old=v%");
    EXPECT_EQ(cookieFor("www.example.org"), "");
    EXPECT_EQ(cookieFor("www.example.net"), "wide=1");
    EXPECT_EQ(cookieFor("example.net"), "wide=1");
    // A new cookie writes the file again in the same form, without what expired or did not
    // read.
    WebRequest(server.Url("/cookie/lasting"));
    std::ifstream written(cookieFile);
    CookieSet kept;
    for (std::string line; std::getline(written, line);)
        kept.insert(line);
    EXPECT_EQ(kept, (CookieSet{lines[0], lines[1], "127.0.0.1\t1\t/\t0\t4102444800\tlasting\t2"}));
}

// A host may set a cookie for a domain above it, never for a public suffix (com.cn).
TEST_F(WebRequests, APublicSuffixGetsNoCookie) {
    const WebRequestOptions viaServer{.proxy = server.Proxy()};
    WebRequest("http://a.example.com.cn/cookie/suffix", viaServer);
    EXPECT_EQ(Fields(WebRequest("http://b.example.com.cn/echo", viaServer))["cookie"], "site=2");
    EXPECT_EQ(Fields(WebRequest("http://other.com.cn/echo", viaServer))["cookie"], "");
}

// Each response of a redirect files its cookies under the host that sent it: localhost's
// answer redirects to 127.0.0.1, and each keeps its own cookie.
TEST_F(WebRequests, RedirectsFileCookiesUnderTheHostThatSetThem) {
    const std::string localhost = "http://localhost" + server.Url("").substr(16);
    EXPECT_EQ(WebRequest(localhost + "/hop"), "landed");
    EXPECT_EQ(Fields(WebRequest(localhost + "/echo"))["cookie"], "hop=1");
    EXPECT_EQ(echo().at("cookie"), "land=2");
}

TEST_F(WebRequests, RawHeadersHaveRoomFor1023Bytes) {
    std::string headers;
    WebRequest(server.Url("/pad?fill="), {.responseHeaders = &headers});
    ASSERT_NE(headers.find("X-Pad: -\r\n"), std::string::npos) << headers;
    const std::size_t fill = 1023 - headers.size();
    UseCookieFile(cookieFile);  // forgets the session cookie that this response set

    WebRequest(server.Url("/pad?fill=" + std::string(fill + 1, 'f')),
               {.responseHeaders = &headers});
    EXPECT_EQ(headers, std::string(1024, ' '));
    // The cookie engine reads the response itself, whatever room its caller has.
    EXPECT_EQ(echo().at("cookie"), "padded=1");

    WebRequest(server.Url("/pad?fill=" + std::string(fill, 'f')), {.responseHeaders = &headers});
    EXPECT_EQ(headers.size(), 1023u);
}

TEST_F(WebRequests, TheTimeLimitHoldsAgainstAServerThatNeverAnswers) {
    SilentServer silent;
    QElapsedTimer clock;
    clock.start();
    // A calling thread with events keeps handling them while it waits.
    bool handled = false;
    QTimer::singleShot(100, [&] { handled = true; });
    std::string headers = "untouched";
    EXPECT_EQ(WebRequest(silent.Url("/"), {.timeLimitSeconds = 1, .responseHeaders = &headers}),
              "");
    EXPECT_GE(clock.elapsed(), 1000);
    EXPECT_LT(clock.elapsed(), 1500);
    EXPECT_TRUE(handled);
    EXPECT_EQ(headers, "");
}

TEST_F(WebRequests, ALimitOfZeroWaitsLongAndAGroupStopEndsTheWait) {
    SilentServer silent;
    RequestGroup group;
    auto request = std::async(std::launch::async, [&] {
        return WebRequest(silent.Url("/"), {.timeLimitSeconds = 0, .group = &group});
    });
    EXPECT_EQ(request.wait_for(std::chrono::milliseconds(1500)), std::future_status::timeout);
    group.Stop();
    ASSERT_EQ(request.wait_for(std::chrono::milliseconds(200)), std::future_status::ready);
    EXPECT_EQ(request.get(), "");
    // Every later request of a stopped group ends at once.
    EXPECT_EQ(WebRequest(server.Url("/echo"), {.group = &group}), "");
    EXPECT_EQ(server.LogLines(0).size(), 0u);
}

// The packet: a worker leaves alone what is not a request, and writes nothing once its
// caller has given up.
TEST_F(WebRequests, TheWorkerWritesOnlyARequestsReplyForAWaitingCaller) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    base::RequestPacket notRequest;
    notRequest.WriteText("Other");
    RequestExchange other(notRequest, deadline);
    EXPECT_FALSE(RequestWorker(other));
    other.Packet().Rewind();
    EXPECT_EQ(other.Packet().ReadText(), "Other");

    base::RequestPacket request;
    request.WriteText(kRequestTag);
    request.WriteText(server.Url("/echo"));
    for (int field = 0; field < 7; ++field)
        request.WriteText("");
    RequestExchange answered(request, deadline);
    EXPECT_TRUE(RequestWorker(answered));
    EXPECT_EQ(answered.Packet().ReadText(), kReplyTag);

    RequestExchange abandoned(request, deadline);
    abandoned.Abandon();
    EXPECT_FALSE(RequestWorker(abandoned));
    EXPECT_TRUE(abandoned.Packet().Empty());
}

}  // namespace
