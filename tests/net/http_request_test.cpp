// What the HTTP client writes, and how a request ends when it cannot be
// made: byte-exact requests against scripted loopback servers, the failure
// codes, aborts, the busy and version errors, keep-alive reuse and the
// synchronous request.
#include "net/http/httpprot.h"
#include "net/sys/socketapi.h"
#include "platform/text/convert.h"
#include "tests/net/http_support.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <poll.h>
#include <thread>
#include <tuple>

using namespace net;
using namespace nettest;

namespace
{

const QByteArray kOkEmpty = okWith("", "1.0");

// The main window's update client, as it is set up there.
void likeUpdateClient(THttpCli &client)
{
    client.SetName(QStringLiteral("HttpCli1"));
    client.SetAgent(QStringLiteral("Mozilla/3.0 (compatible)"));
    client.SetRequestVer(QStringLiteral("1.0"));
}

class HttpRequest : public BackendTest
{
};

TEST_P(HttpRequest, UpdateCheckHeadIsExactlyThisOnTheWire)
{
    ScriptedServer server{answerOnce(kOkEmpty)};
    THttpCli client;
    likeUpdateClient(client);
    HttpRecorder rec(client);
    client.SetURL(server.url(QStringLiteral("/arbitrage/index.html")));
    client.HeadAsync();
    ASSERT_TRUE(waitDone(loop(), rec));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0],
              QByteArray("HEAD /arbitrage/index.html HTTP/1.0\r\n"
                         "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"
                         "User-Agent: Mozilla/3.0 (compatible)\r\n"
                         "Host: 127.0.0.1:") +
                  QByteArray::number(server.port()) + "\r\n\r\n");
    ASSERT_EQ(rec.done.size(), 1u);
    EXPECT_EQ(std::tuple(rec.done[0].rq, rec.done[0].error), std::tuple(httpHEAD, 0));
    EXPECT_EQ(client.StatusCode(), 200);
    pumpFor(loop(), 50);
    EXPECT_EQ(rec.done.size(), 1u);
}

TEST_P(HttpRequest, TargetPortQueryAndDocumentNames)
{
    ScriptedServer server{answerOnce(kOkEmpty), answerOnce(kOkEmpty)};
    THttpCli client;
    HttpRecorder rec(client);
    client.SetURL(server.url(QStringLiteral("/a/b.html?x=1")));
    client.GetASync();
    EXPECT_EQ(client.DocumentName(), QStringLiteral("b.html"));
    ASSERT_TRUE(waitDone(loop(), rec));
    client.SetURL(server.url(QStringLiteral("/dossier/")));
    client.GetASync();
    EXPECT_EQ(client.DocumentName(), QStringLiteral("document.htm"));
    ASSERT_TRUE(waitDone(loop(), rec, 2));
    QList<QByteArray> requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_TRUE(requests[0].startsWith("GET /a/b.html?x=1 HTTP/1.0\r\n"));
    EXPECT_TRUE(
        requests[0].contains("\r\nHost: 127.0.0.1:" + QByteArray::number(server.port()) + "\r\n"));
    EXPECT_TRUE(requests[0].contains("\r\nUser-Agent: Mozilla/4.0 (compatible; VornHttp)\r\n"));
    EXPECT_TRUE(requests[1].startsWith("GET /dossier/ HTTP/1.0\r\n"));
}

TEST_P(HttpRequest, ThroughAProxyTheTargetIsTheAbsoluteUrlWithoutUserInformation)
{
    QStringList asked;
    ResolverOverride resolver([&](const QString &host, QStringList &) {
        asked << host;
        return 11001;
    });
    ScriptedServer proxy{answerOnce(kOkEmpty)};
    THttpCli client;
    HttpRecorder rec(client);
    client.SetProxy(QStringLiteral("127.0.0.1"));
    client.SetProxyPort(QString::number(proxy.port()));
    ASSERT_TRUE(getDone(loop(), client, rec,
                        QStringLiteral("http://jean:secret@update.example/arbitrage/index.html")));
    EXPECT_TRUE(asked.isEmpty()) << asked.join(',').toStdString();
    ASSERT_EQ(proxy.requests().size(), 1);
    const QByteArray request = proxy.requests()[0];
    EXPECT_TRUE(request.startsWith("GET http://update.example/arbitrage/index.html HTTP/1.0\r\n"));
    EXPECT_TRUE(request.contains("\r\nHost: update.example\r\n"));
    EXPECT_FALSE(request.contains("secret"));
    EXPECT_EQ(rec.done[0].error, 0);
    EXPECT_EQ(client.StatusCode(), 200);
}

class TestCoding : public THttpContentCoding
{
public:
    using THttpContentCoding::THttpContentCoding;
    void WriteBuffer(const char *buffer, int len) override { m_writeBuffer(buffer, len); }
};

class TestCodingClass : public THttpContentCodingClass
{
public:
    QString ClassName() const override { return QStringLiteral("THttpContentCodingessai"); }
    std::unique_ptr<THttpContentCoding> Create(TWriteBufferProcedure next) const override
    {
        return std::make_unique<TestCoding>(std::move(next));
    }
};

TEST_P(HttpRequest, AcceptEncodingGoesWithGetNeverWithHead)
{
    TContCodingsList::instance().RegisterContentCoding(std::make_shared<TestCodingClass>(), 0.5f);
    {
        ScriptedServer server{answerOnce(kOkEmpty), answerOnce(kOkEmpty)};
        THttpCli client;
        HttpRecorder rec(client);
        client.SetOptions({httpoEnableContentCoding});
        EXPECT_TRUE(client.Options().has(httpoEnableContentCoding));
        ASSERT_TRUE(getDone(loop(), client, rec, server.url(QStringLiteral("/x"))));
        client.HeadAsync();
        ASSERT_TRUE(waitDone(loop(), rec, 2));
        QList<QByteArray> requests = server.requests();
        ASSERT_EQ(requests.size(), 2);
        EXPECT_TRUE(requests[0].contains("\r\nAccept-Encoding: essai\r\n")) << requests[0].data();
        EXPECT_FALSE(requests[1].contains("Accept-Encoding"));
    }
    TContCodingsList::instance().reset();
}

TEST_P(HttpRequest, PostAndPutSendWhatIsLeftOfTheStreamIntact)
{
    const struct {
        const char *what;
        void (THttpCli::*start)();
        int size, skip;
        const char *line;
    } rows[] = {
        {"POST of the end of a stream", &THttpCli::PostASync, 100, 10,
         "POST /recevoir HTTP/1.0\r\n"},
        {"PUT of ten mebibytes", &THttpCli::PutASync, 10 * 1024 * 1024, 0,
         "PUT /recevoir HTTP/1.0\r\n"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        ScriptedServer server{answerOnce(kOkEmpty)};
        const QByteArray data = pattern(row.size, 3);
        TMemoryStream stream(data);
        stream.Seek(row.skip);
        THttpCli client;
        HttpRecorder rec(client);
        client.SetSendStream(&stream);
        client.SetURL(server.url(QStringLiteral("/recevoir")));
        (client.*row.start)();
        ASSERT_TRUE(waitDone(loop(), rec, 1, 60000));
        ASSERT_EQ(server.requests().size(), 1);
        const QByteArray request = server.requests()[0];
        const QByteArray sent = QByteArray::number(row.size - row.skip);
        EXPECT_TRUE(request.startsWith(row.line));
        EXPECT_TRUE(request.contains("\r\nContent-Type: application/x-www-form-urlencoded\r\n"));
        EXPECT_TRUE(request.contains("\r\nContent-Length: " + sent + "\r\n"));
        EXPECT_TRUE(request.mid(request.indexOf("\r\n\r\n") + 4) == data.mid(row.skip));
        EXPECT_EQ(rec.sendEnd, 1);
        EXPECT_EQ(client.SentCount(), row.size - row.skip);
        EXPECT_EQ(rec.done[0].error, 0);
    }
}

TEST_P(HttpRequest, IfModifiedSinceIsTheStoredValueLabelledGmt)
{
    struct Case {
        platform::TDateTime value;
        const char *line;
    } cases[] = {
        {platform::EncodeDate(2007, 1, 1) + platform::EncodeTime(8, 5, 9, 0),
         "If-Modified-Since: Mon, 01 Jan 2007 08:05:09 GMT"},
        // Day 0 of the date value is a Saturday, day 1 a Sunday.
        {platform::EncodeDate(1899, 12, 30) + platform::EncodeTime(12, 0, 0, 0),
         "If-Modified-Since: Sat, 30 Dec 1899 12:00:00 GMT"},
        {platform::EncodeDate(1899, 12, 31), "If-Modified-Since: Sun, 31 Dec 1899 00:00:00 GMT"},
        // Before day 0 the values are negative.
        {platform::EncodeDate(1899, 12, 29), "If-Modified-Since: Fri, 29 Dec 1899 00:00:00 GMT"},
        {platform::EncodeDate(1800, 1, 1), "If-Modified-Since: Wed, 01 Jan 1800 00:00:00 GMT"},
        {platform::EncodeDate(2024, 2, 29) + platform::EncodeTime(23, 59, 59, 0),
         "If-Modified-Since: Thu, 29 Feb 2024 23:59:59 GMT"},
    };
    for (const Case &c : cases) {
        ScriptedServer server{answerOnce(kOkEmpty)};
        THttpCli client;
        HttpRecorder rec(client);
        client.SetModifiedSince(c.value);
        ASSERT_TRUE(getDone(loop(), client, rec, server.url(QStringLiteral("/"))));
        ASSERT_EQ(server.requests().size(), 1);
        EXPECT_TRUE(server.requests()[0].contains(QByteArray("\r\n") + c.line + "\r\n"))
            << c.line << "\n"
            << server.requests()[0].data();
    }
}

TEST_P(HttpRequest, HeaderLinesAsTheOwnerLeavesThem)
{
    ScriptedServer server{answerOnce(kOkEmpty)};
    THttpCli client;
    HttpRecorder rec(client);
    client.SetAccept(QString());
    client.SetAgent(QStringLiteral("A"));
    client.SetNoCache(true);
    client.SetCookie(QStringLiteral("k=v"));
    client.OnBeforeHeaderSend = [](THttpCli *, const QString &method, QStringList &headers) {
        EXPECT_EQ(method, QStringLiteral("GET"));
        headers.insert(1, QStringLiteral("X-Essai: 1"));
    };
    client.OnCommand = [](THttpCli *, QString &line) {
        if (line.startsWith(QLatin1String("Pragma")))
            line.clear();
    };
    ASSERT_TRUE(getDone(loop(), client, rec, server.url(QStringLiteral("/p"))));
    ASSERT_EQ(server.requests().size(), 1);
    // The emptied line still ends with CR LF, so the header ends there.
    EXPECT_EQ(server.requests()[0], QByteArray("GET /p HTTP/1.0\r\n"
                                               "X-Essai: 1\r\n"
                                               "User-Agent: A\r\n"
                                               "Host: 127.0.0.1:") +
                                        QByteArray::number(server.port()) + "\r\n\r\n");
}

TEST_P(HttpRequest, RangeOnlyOnceAndOnlyWhenTheOwnerAskedForIt)
{
    ScriptedServer server{{readRequest(),
                           sendBytes("HTTP/1.1 206 Partial\r\nContent-Range: bytes 100-199/1000\r\n"
                                     "Accept-Ranges: bytes\r\nContent-Length: 3\r\n\r\nabc"),
                           readRequest(), sendBytes(okWith("de")), closeConnection()}};
    THttpCli client;
    HttpRecorder rec(client);
    client.SetRequestVer(QStringLiteral("1.1"));
    client.SetContentRangeBegin(QStringLiteral("100"));
    client.SetContentRangeEnd(QStringLiteral("199"));
    ASSERT_TRUE(getDone(loop(), client, rec, server.url(QStringLiteral("/r"))));
    EXPECT_EQ(
        std::tuple(client.ContentRangeBegin(), client.ContentRangeEnd(), client.AcceptRanges()),
        std::tuple(QStringLiteral("100"), QStringLiteral("199"), QStringLiteral("bytes")));
    client.GetASync();
    ASSERT_TRUE(waitDone(loop(), rec, 2));
    QList<QByteArray> requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_TRUE(requests[0].contains("\r\nRange: bytes=100-199\r\n"));
    EXPECT_FALSE(requests[1].contains("Range"));
    EXPECT_EQ(rec.body, QByteArray("abcde"));
}

TEST_P(HttpRequest, InjectedLineBreaksAreRefusedBeforeAnythingIsSent)
{
    ScriptedServer server{answerOnce(kOkEmpty)};
    THttpCli client;
    HttpRecorder rec(client);
    client.SetAgent(QStringLiteral("A\r\nX-Injected: 1"));
    ASSERT_TRUE(getDone(loop(), client, rec, server.url(QStringLiteral("/a b\x7f"))));
    EXPECT_EQ(rec.done[0].error, httperrProtocol);
    EXPECT_EQ(client.ReasonPhrase(), QStringLiteral("Invalid header line"));
    EXPECT_EQ(client.Path(), QStringLiteral("/a%20b%7F"));
    pumpFor(loop(), 100);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(rec.done.size(), 1u);
}

// --- how a request fails

TEST_P(HttpRequest, FailuresCarryTheirCodesAndTexts)
{
    {
        ResolverOverride resolver([](const QString &, QStringList &) { return 11001; });
        THttpCli client;
        HttpRecorder rec(client);
        ASSERT_TRUE(getDone(loop(), client, rec, QStringLiteral("http://nulle-part.example/")));
        EXPECT_EQ(rec.done[0].error, 11001);
        EXPECT_EQ(client.StatusCode(), 404);
        EXPECT_EQ(client.ReasonPhrase(), QStringLiteral("can't resolve hostname to IP address"));
    }
    {
        THttpCli client;
        HttpRecorder rec(client);
        ASSERT_TRUE(
            getDone(loop(), client, rec, QStringLiteral("http://127.0.0.1:%1/").arg(closedPort())));
        EXPECT_EQ(rec.done[0].error, 10061);
        EXPECT_EQ(client.StatusCode(), 404);
        EXPECT_TRUE(
            client.ReasonPhrase().endsWith(QStringLiteral("Connection refused (Error #10061)")))
            << client.ReasonPhrase().toStdString();
    }
    {
        THttpCli client;
        HttpRecorder rec(client);
        ASSERT_TRUE(getDone(loop(), client, rec, QStringLiteral("ftp://127.0.0.1/x")));
        EXPECT_EQ(client.StatusCode(), 501);
        EXPECT_EQ(client.ReasonPhrase(), QStringLiteral("Protocol \"ftp\" not implemented"));
    }
    {
        ApiOverride api;
        api.api().connect = [](int, const sockaddr *, socklen_t) {
            errno = ENETUNREACH;
            return -1;
        };
        THttpCli client;
        HttpRecorder rec(client);
        ASSERT_TRUE(getDone(loop(), client, rec, QStringLiteral("http://127.0.0.1:9/")));
        EXPECT_EQ(rec.done[0].error, 10051);
        EXPECT_EQ(client.StatusCode(), 404);
        EXPECT_TRUE(client.ReasonPhrase().startsWith(QStringLiteral("can't connect: ")));
    }
    {
        // A port no socket can have: the connection is refused at once,
        // never left waiting.
        THttpCli client;
        HttpRecorder rec(client);
        ASSERT_TRUE(getDone(loop(), client, rec, QStringLiteral("http://127.0.0.1:70000/")));
        EXPECT_NE(rec.done[0].error, 0);
        EXPECT_EQ(client.StatusCode(), 404);
    }
    for (const THttpRequest rq : {httpGET, httpHEAD}) {
        // The peer takes the request and closes without a word.
        ScriptedServer server{{readRequest(), closeConnection()}};
        THttpCli client;
        HttpRecorder rec(client);
        client.SetURL(server.url(QStringLiteral("/")));
        client.DoRequestAsync(rq);
        ASSERT_TRUE(waitDone(loop(), rec));
        EXPECT_EQ(rec.done[0].error, httperrIncomplete);
        EXPECT_EQ(client.StatusCode(), 0);
        EXPECT_EQ(client.ReasonPhrase(), QStringLiteral("Empty reply"));
    }
    pumpFor(loop(), 50);
}

TEST_P(HttpRequest, AbortOrCloseDuringABlockedLookupCompletesOnce)
{
    // A close ends the request first (error 9), then completes itself.
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close ? "CloseAsync" : "Abort");
        std::mutex mutex;
        std::condition_variable released;
        bool release = false;
        auto gate = std::make_shared<std::atomic<bool>>(false);
        auto finished = std::make_shared<std::atomic<bool>>(false);
        ResolverOverride resolver([&, gate, finished](const QString &, QStringList &list) {
            {
                std::unique_lock lock(mutex);
                *gate = true;
                released.wait(lock, [&] { return release; });
            }
            list << QStringLiteral("127.0.0.1");
            // Past here the worker touches nothing of this test's.
            *finished = true;
            return 0;
        });
        THttpCli client;
        HttpRecorder rec(client);
        client.SetURL(QStringLiteral("http://lent.example/"));
        client.GetASync();
        ASSERT_TRUE(pumpUntil(loop(), [&] { return gate->load(); }));
        EXPECT_EQ(client.State(), httpDnsLookup);
        if (close)
            client.CloseAsync();
        else
            client.Abort();
        {
            std::lock_guard lock(mutex);
            release = true;
        }
        released.notify_all();
        ASSERT_TRUE(waitDone(loop(), rec, close ? 2 : 1));
        // The late answer of the look-up must find the request gone.
        ASSERT_TRUE(pumpUntil(loop(), [&] { return finished->load(); }));
        pumpFor(loop(), 100);
        ASSERT_EQ(rec.errors(), (close ? Errors{httperrClosed, 0} : Errors{httperrAborted}));
        EXPECT_EQ(std::tuple(rec.done[0].rq, rec.done[0].status), std::tuple(httpGET, 404));
        EXPECT_EQ(
            std::tuple(client.StatusCode(), client.ReasonPhrase(), client.State()),
            (close ? std::tuple(200, QStringLiteral("OK"), httpReady)
                   : std::tuple(404, QStringLiteral("Connection aborted on request"), httpReady)));
    }
}

TEST_P(HttpRequest, AbortWhileWaitingForTheHeaderThenANewRequestAtOnce)
{
    ScriptedServer silent{{readRequest(), hold()}};
    ScriptedServer answering{answerOnce("HTTP/1.0 200 OK\r\n\r\nbonjour")};
    THttpCli client;
    HttpRecorder rec(client);
    client.SetURL(silent.url(QStringLiteral("/")));
    client.GetASync();
    ASSERT_TRUE(pumpUntil(loop(), [&] { return silent.requests().size() == 1; }));
    EXPECT_EQ(client.State(), httpWaitingHeader);
    client.Abort();
    ASSERT_TRUE(getDone(loop(), client, rec, answering.url(QStringLiteral("/")), 2));
    pumpFor(loop(), 100);
    ASSERT_EQ(rec.errors(), (Errors{httperrAborted, 0}));
    EXPECT_EQ(client.StatusCode(), 200);
    EXPECT_EQ(rec.body, QByteArray("bonjour"));
}

TEST_P(HttpRequest, ARequestStartedFromTheCloseHandlerRunsAsAnyOther)
{
    // Reconnecting code ends the request and starts the next one from
    // OnSessionClosed, however the connection ended: the next one connects,
    // is answered and completes, and no descriptor is left behind. Without
    // the SOCKS server the last one went through, the same URL goes direct.
    enum End { Ends, OwnerAborts, OtherHostWhileKept };
    const std::vector<ServerStep> socksOk{
        readBytes(3),  sendBytes(QByteArray("\x05\x00", 2)),
        readBytes(16), sendBytes(QByteArray("\x05\x00\x00\x01\x7F\x00\x00\x01\x1F\x90", 10)),
        readRequest(), hold()};
    struct Case {
        const char *what;
        std::vector<ServerStep> first;
        End end;
        std::vector<std::uint16_t> errors;
        bool socks = false;
    } cases[] = {
        {"closed by the server",
         answerOnce("HTTP/1.0 200 OK\r\n\r\npremier"),
         Ends,
         {httperrAborted, 0}},
        {"closed by the client",
         answerOnce(okWith("premier", "1.0"), true),
         Ends,
         {httperrAborted, 0}},
        {"aborted by the owner", {readRequest(), hold()}, OwnerAborts, {httperrAborted, 0}},
        {"kept, then left for another host",
         answerOnce(okWith("premier"), true),
         OtherHostWhileKept,
         {0, httperrAborted, 0}},
        {"refused by the SOCKS server",
         {readBytes(3), sendBytes(QByteArray("\x05\xFF", 2)), hold()},
         Ends,
         {httperrAborted, 0},
         true},
        {"aborted by the owner through SOCKS", socksOk, OwnerAborts, {httperrAborted, 0}, true},
    };
    auto attempt = [&](const Case &c) {
        OpenDescriptors descriptors;
        ScriptedServer first{c.first};
        ScriptedServer next{answerOnce(okWith("second", "1.0"))};
        {
            THttpCli client;
            client.SetRequestVer(QStringLiteral("1.1"));
            HttpRecorder rec(client);
            int closed = 0;
            client.OnSessionClosed = [&](THttpCli *sender) {
                if (++closed > 1)
                    return;
                sender->Abort();
                sender->SetSocksServer(QString());
                sender->SetURL(next.url(QStringLiteral("/")));
                sender->GetASync();
            };
            // Through SOCKS, to the very URL the next request goes to directly.
            client.SetURL((c.socks ? next : first).url(QStringLiteral("/")));
            if (c.socks) {
                client.SetSocksServer(QStringLiteral("127.0.0.1"));
                client.SetSocksPort(QString::number(first.port()));
            }
            client.GetASync();
            if (c.end == OwnerAborts) {
                ASSERT_TRUE(pumpUntil(
                    loop(), [&] { return first.requests().size() == (c.socks ? 3 : 1); }));
                client.Abort();
            } else if (c.end != Ends) {
                ASSERT_TRUE(waitDone(loop(), rec));
                client.SetURL(next.url(QStringLiteral("/")));
                client.GetASync();
            }
            ASSERT_TRUE(waitDone(loop(), rec, c.errors.size(), 5000));
            pumpFor(loop(), 100);
            EXPECT_EQ(rec.errors(), c.errors);
            EXPECT_EQ(rec.done.back().status, 200);
            EXPECT_TRUE(rec.body.endsWith("second"));
            EXPECT_EQ(next.requests().size(), 1);
            EXPECT_EQ(first.connections(), 1);
            EXPECT_EQ(closed, 2);
            EXPECT_EQ(client.State(), httpReady);
            // The next request went the way of any other.
            const QStringList plain = {"httpNotConnected", "httpDnsLookup",     "httpDnsLookupDone",
                                       "httpConnected",    "httpWaitingHeader", "httpWaitingBody",
                                       "httpBodyReceived", "httpReady"};
            EXPECT_EQ(rec.states.mid(rec.states.size() - plain.size()).join(' ').toStdString(),
                      plain.join(' ').toStdString());
        }
        EXPECT_EQ(descriptors.count(), 0);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        attempt(c);
    }
}

TEST_P(HttpRequest, AbortWhenIdleReportsBeforeReturning)
{
    THttpCli client;
    HttpRecorder rec(client);
    client.Abort();
    ASSERT_EQ(rec.errors(), Errors{0});
    EXPECT_EQ(client.StatusCode(), 200);
    EXPECT_EQ(client.ReasonPhrase(), QStringLiteral("OK"));
    pumpFor(loop(), 50);
    EXPECT_EQ(rec.done.size(), 1u);
}

TEST_P(HttpRequest, EachRequestEndsWithExactlyOneCompletionWhateverTheAborts)
{
    enum When {
        TwiceWhileRunning,
        InReadyStateChange,
        AfterAbortInReadyStateChange,
        InCompletion,
        AfterCompletion
    };
    struct Case {
        const char *what;
        bool answered;
        When when;
        std::uint16_t error;
        int status;
    } cases[] = {
        {"twice while held", false, TwiceWhileRunning, httperrAborted, 404},
        {"when the end is told, its completion queued", true, InReadyStateChange, 0, 200},
        {"again when the abort is told", false, AfterAbortInReadyStateChange, httperrAborted, 404},
        {"from the completion", true, InCompletion, 0, 200},
        {"after the completion", true, AfterCompletion, 0, 200},
    };
    auto attempt = [&](const Case &c) {
        ScriptedServer server{c.answered ? answerOnce(okWith("ok", "1.0"))
                                         : std::vector<ServerStep>{readRequest(), hold()}};
        THttpCli client;
        HttpRecorder rec(client);
        client.OnStateChange = [&](THttpCli *sender) {
            if (sender->State() == httpReady &&
                (c.when == InReadyStateChange || c.when == AfterAbortInReadyStateChange))
                sender->Abort();
        };
        client.OnRequestDone = [&](THttpCli *sender, THttpRequest rq, std::uint16_t error) {
            rec.done.push_back({rq, error, sender->StatusCode()});
            if (c.when == InCompletion)
                sender->Abort();
        };
        client.SetURL(server.url(QStringLiteral("/")));
        client.GetASync();
        if (!c.answered) {
            ASSERT_TRUE(pumpUntil(loop(), [&] { return server.requests().size() == 1; }));
            client.Abort();
            if (c.when == TwiceWhileRunning)
                client.Abort();
        }
        ASSERT_TRUE(waitDone(loop(), rec));
        if (c.when == AfterCompletion)
            client.Abort();
        // Whatever was posted has arrived by now.
        pumpFor(loop(), 100);
        ASSERT_EQ(rec.done.size(), 1u);
        EXPECT_EQ(std::tuple(rec.done[0].rq, rec.done[0].error, rec.done[0].status),
                  std::tuple(httpGET, c.error, c.status));
        EXPECT_EQ(client.StatusCode(), c.status);
        EXPECT_EQ(client.State(), httpReady);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        attempt(c);
    }
}

TEST_P(HttpRequest, EveryEndOfARequestIsToldOnceAndAsASuccessOnlyWithTheWholeAnswer)
{
    // Each kind of request, direct and through SOCKS 5, ended at each state
    // it passes: by the owner's CloseAsync or Abort from the state change, or
    // by the server, whose close is in the client's socket before the client
    // goes on (a server closes only a connection it has). One completion
    // for the request (and one for a close, as request httpCLOSE), error 0
    // only when the whole answer arrived. Once ready, an Abort has nothing
    // to end and a close ends only the connection.
    enum End { OwnerCloses, OwnerAborts, ServerCloses };
    const THttpState states[] = {httpNotConnected, httpDnsLookup,     httpDnsLookupDone,
                                 httpConnected,    httpWaitingHeader, httpWaitingBody,
                                 httpBodyReceived, httpReady};
    const QByteArray body = "0123456789";
    const QByteArray header = "HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\n";
    const std::vector<ServerStep> socks{readBytes(3), sendBytes(QByteArray("\x05\x00", 2)),
                                        readBytes(16),
                                        sendBytes(QByteArray("\x05\x00\x00\x01\x7F\x00\x00\x01"
                                                             "\x1F\x90",
                                                             10))};
    ResolverOverride resolver([](const QString &, QStringList &list) {
        list << QStringLiteral("127.0.0.1");
        return 0;
    });
    auto attempt = [&](THttpRequest rq, bool throughSocks, End end, THttpState at) {
        const bool head = rq == httpHEAD;
        std::vector<ServerStep> script = throughSocks ? socks : std::vector<ServerStep>{};
        auto add = [&script](std::initializer_list<ServerStep> steps) {
            script.insert(script.end(), steps);
        };
        if (end != ServerCloses)
            add({readRequest(), sendBytes(head ? header : header + body), hold()});
        else if (at == httpConnected || at == httpWaitingHeader)
            add({awaitRelease(), closeConnection()});
        else if (at == httpWaitingBody)
            add({readRequest(), sendBytes(head ? header : header + body.left(3)), awaitRelease(),
                 closeConnection()});
        else
            add({readRequest(), sendBytes(head ? header : header + body), awaitRelease(),
                 closeConnection()});
        ScriptedServer server{script};
        TMemoryStream sent(QByteArray("a=1&b=2"));
        THttpCli client;
        HttpRecorder rec(client);
        bool ended = false;
        client.OnStateChange = [&](THttpCli *sender) {
            if (ended || sender->State() != at)
                return;
            ended = true;
            if (end == OwnerCloses) {
                sender->CloseAsync();
            } else if (end == OwnerAborts) {
                sender->Abort();
            } else {
                server.release();
                pollfd watch{sender->CtrlSocket().HSocket(), POLLRDHUP, 0};
                EXPECT_EQ(::poll(&watch, 1, 5000), 1);
            }
        };
        client.SetURL(QStringLiteral("http://origine.test:%1/page").arg(server.port()));
        if (throughSocks) {
            client.SetSocksServer(QStringLiteral("127.0.0.1"));
            client.SetSocksPort(QString::number(server.port()));
        }
        client.SetSendStream(&sent);
        client.DoRequestAsync(rq);
        auto expected = [&] { return ended && end == OwnerCloses ? 2u : 1u; };
        EXPECT_TRUE(pumpUntil(
            loop(), [&] { return rec.done.size() >= expected(); }, 5000));
        // A completion too many has come by now.
        pumpFor(loop(), 30);
        if (!ended) {
            // A HEAD has no body to receive.
            EXPECT_TRUE(head && at == httpBodyReceived);
            return;
        }
        // Once ready, the request has had its answer and its completion.
        const bool whole =
            at == httpReady ||
            (end == ServerCloses && (at == httpBodyReceived || (head && at == httpWaitingBody)));
        ASSERT_EQ(rec.done.size(), expected());
        EXPECT_EQ(rec.done[0].rq, rq);
        if (whole) {
            EXPECT_EQ(std::tuple(rec.done[0].error, rec.done[0].status, rec.body),
                      std::tuple(0, 200, head ? QByteArray() : body));
        } else if (end == ServerCloses) {
            EXPECT_NE(rec.done[0].error, 0);
        } else {
            EXPECT_EQ(std::tuple(rec.done[0].error, rec.done[0].status),
                      std::tuple(end == OwnerAborts ? httperrAborted : httperrClosed, 404));
        }
        if (end == OwnerCloses) {
            EXPECT_EQ(std::tuple(rec.done[1].rq, rec.done[1].error, rec.done[1].status),
                      std::tuple(httpCLOSE, 0, 200));
        }
        EXPECT_EQ(client.State(), httpReady);
    };
    for (const THttpRequest rq : {httpGET, httpHEAD, httpPOST, httpPUT})
        for (const bool throughSocks : {false, true})
            for (const End end : {OwnerCloses, OwnerAborts, ServerCloses})
                for (const THttpState at : states) {
                    // Before its connection is made, or once the request
                    // is over, no server can end it.
                    if (end == ServerCloses && (at == httpNotConnected || at == httpDnsLookup ||
                                                at == httpDnsLookupDone || at == httpReady))
                        continue;
                    SCOPED_TRACE(testing::Message()
                                 << "request " << rq << (throughSocks ? ", SOCKS" : ", direct")
                                 << ", end " << end << " at " << HttpStateName(at).toStdString());
                    attempt(rq, throughSocks, end, at);
                }
}

// Every event the client fires, logged by name; a state change logs the
// state's name. seen() runs after the entry is logged.
void hookEveryEvent(THttpCli &client, const std::function<void(THttpCli *, const QString &)> &seen)
{
    // Whatever else an event passes, its sender comes first.
    auto notify = [seen](const char *name) {
        return [seen, name](THttpCli *sender, auto &&...) { seen(sender, QLatin1String(name)); };
    };
    client.OnStateChange = [seen](THttpCli *sender) {
        seen(sender, HttpStateName(sender->State()));
    };
    client.OnSessionConnected = notify("OnSessionConnected");
    client.OnSessionClosed = notify("OnSessionClosed");
    client.OnRequestHeaderBegin = notify("OnRequestHeaderBegin");
    client.OnRequestHeaderEnd = notify("OnRequestHeaderEnd");
    client.OnBeforeHeaderSend = notify("OnBeforeHeaderSend");
    client.OnCommand = notify("OnCommand");
    client.OnSendBegin = notify("OnSendBegin");
    client.OnSendEnd = notify("OnSendEnd");
    client.OnSendData = notify("OnSendData");
    client.OnHeaderBegin = notify("OnHeaderBegin");
    client.OnHeaderEnd = notify("OnHeaderEnd");
    client.OnHeaderData = notify("OnHeaderData");
    client.OnCookie = notify("OnCookie");
    client.OnDocBegin = notify("OnDocBegin");
    client.OnDocEnd = notify("OnDocEnd");
    client.OnDocData = notify("OnDocData");
    client.OnLocationChange = notify("OnLocationChange");
    client.OnDataPush = notify("OnDataPush");
    client.OnDataPush2 = notify("OnDataPush2");
    THttpCli *self = &client;
    client.OnSocksConnected = [seen, self](TCustomWSocket *, std::uint16_t) {
        seen(self, QStringLiteral("OnSocksConnected"));
    };
    client.OnSocketError = notify("OnSocketError");
}

TEST_P(HttpRequest, AnAbortFromAnyEventOrStateStopsTheRequestThereWithOneCompletion)
{
    // Each way a request goes, run once to learn its events and states, then
    // once per event and per state with an Abort from it. From then on the
    // request makes no look-up, no connection and sends nothing; it ends
    // with one completion, error 3.
    enum Route { Plain, Proxy, Socks, Relocated, BasicRetry, NtlmFirst, NtlmThird };
    struct RouteCase {
        const char *what;
        Route route;
    } routes[] = {
        {"POST on a new connection", Plain},
        {"through a proxy", Proxy},
        {"through SOCKS 5", Socks},
        {"second hop of a relocation", Relocated},
        {"Basic retry on a new connection", BasicRetry},
        {"NTLM message 1 on a new connection", NtlmFirst},
        {"NTLM message 3 on the same connection", NtlmThird},
    };
    const QByteArray ok = "HTTP/1.0 200 OK\r\nSet-Cookie: a=1\r\nContent-Length: 2\r\n\r\nok";
    const QByteArray message2 = "TlRMTVNTUAACAAAADAAMADAAAAAFggIAASNFZ4mrze8AAAAAAAAAACQAJAA8AAAAR"
                                "ABPAE0AQQBJAE4AAgAMAEQATwBNAEEASQBOAAEADABTAEUAUgBWAEUAUgAAAAAA";
    auto lookups = std::make_shared<std::atomic<int>>(0);
    ResolverOverride resolver([lookups](const QString &host, QStringList &list) {
        ++*lookups;
        if (host != QLatin1String("origine.test") && host != QLatin1String("127.0.0.1"))
            return 11001;
        list << QStringLiteral("127.0.0.1");
        return 0;
    });
    auto connects = std::make_shared<std::atomic<int>>(0);
    auto sends = std::make_shared<std::atomic<int>>(0);
    ApiOverride api;
    api.api().connect = [next = api.guarded().connect, connects](int fd, const sockaddr *a,
                                                                 socklen_t len) {
        ++*connects;
        return next(fd, a, len);
    };
    api.api().send = [next = api.guarded().send, sends](int fd, const void *b, size_t n, int f) {
        ++*sends;
        return next(fd, b, n, f);
    };

    struct Outcome {
        QStringList log;
        qsizetype abortedAt = -1;
        int lookups = 0, connects = 0, sends = 0;
        std::vector<HttpRecorder::Done> done;
        QString reason;
        THttpState state = httpReady;
    };
    // trigger empty: the request runs to its end.
    auto play = [&](Route route, const QString &trigger) {
        Outcome out;
        ScriptedServer server;
        const QByteArray socksReply("\x05\x00\x00\x01\x7f\x00\x00\x01\x00\x00", 10);
        switch (route) {
        case Plain:
            server.addConnection(answerOnce("HTTP/1.0 200 OK\r\nSet-Cookie: a=1\r\n\r\ncorps"));
            break;
        case Proxy:
        case Relocated:
            if (route == Relocated)
                server.addConnection(
                    answerOnce("HTTP/1.0 302 Found\r\nLocation: /b\r\nContent-Length: 0\r\n\r\n"));
            server.addConnection(answerOnce(ok));
            break;
        case Socks:
            server.addConnection({readBytes(3), sendBytes(QByteArray("\x05\x00", 2)), readBytes(16),
                                  sendBytes(socksReply), readRequest(), sendBytes(ok),
                                  closeConnection()});
            break;
        case BasicRetry:
            server.addConnection(
                answerOnce("HTTP/1.0 401 Refused\r\nWWW-Authenticate: Basic realm=\"x\"\r\n"
                           "Content-Length: 0\r\n\r\n"));
            server.addConnection(answerOnce(ok));
            break;
        case NtlmFirst:
        case NtlmThird:
            server.addConnection(answerOnce("HTTP/1.0 401 Refused\r\nWWW-Authenticate: NTLM\r\n"
                                            "Content-Length: 0\r\n\r\n"));
            server.addConnection(
                {readRequest(),
                 sendBytes("HTTP/1.0 401 Refused\r\nWWW-Authenticate: NTLM " + message2 +
                           "\r\nConnection: keep-alive\r\n"
                           "Content-Length: 0\r\n\r\n"),
                 readRequest(), sendBytes(ok), closeConnection()});
            break;
        }
        const QString port = QString::number(server.port());
        QByteArray sent = pattern(20, 7);
        TMemoryStream stream(sent);
        THttpCli client;
        HttpRecorder rec(client);
        auto armed = [&](THttpCli *c) {
            switch (route) {
            case Relocated:
                return out.log.contains(QStringLiteral("OnLocationChange"));
            case BasicRetry:
                return c->AuthBasicState() == 1;
            case NtlmFirst:
                return c->AuthNTLMState() == 1;
            case NtlmThird:
                return c->AuthNTLMState() == 3;
            default:
                return true;
            }
        };
        hookEveryEvent(client, [&](THttpCli *sender, const QString &name) {
            out.log << name;
            if (trigger.isEmpty() || out.abortedAt >= 0 || name != trigger || !armed(sender))
                return;
            out.abortedAt = out.log.size();
            out.lookups = *lookups;
            out.connects = *connects;
            out.sends = *sends;
            sender->Abort();
        });
        client.OnRequestDone = [&](THttpCli *sender, THttpRequest rq, std::uint16_t error) {
            out.log << QStringLiteral("OnRequestDone");
            rec.done.push_back({rq, error, sender->StatusCode()});
        };
        client.SetURL(QStringLiteral("http://origine.test:") + port + QStringLiteral("/a"));
        switch (route) {
        case Proxy:
            client.SetProxy(QStringLiteral("127.0.0.1:") + port);
            break;
        case Socks:
            client.SetSocksServer(QStringLiteral("127.0.0.1"));
            client.SetSocksPort(port);
            client.SetSocksLevel(QStringLiteral("5"));
            break;
        case BasicRetry:
        case NtlmFirst:
        case NtlmThird:
            client.SetUsername(QStringLiteral("arbitre"));
            client.SetPassword(QStringLiteral("secret"));
            break;
        default:
            break;
        }
        if (route == Plain) {
            client.SetSendStream(&stream);
            client.PostASync();
        } else {
            client.GetASync();
        }
        EXPECT_TRUE(waitDone(loop(), rec));
        // Whatever a request that goes on would do has happened by now.
        pumpFor(loop(), 30);
        out.done = rec.done;
        out.reason = client.ReasonPhrase();
        out.state = client.State();
        // From the abort, whose counts were kept, or from nothing.
        out.lookups = *lookups - out.lookups;
        out.connects = *connects - out.connects;
        out.sends = *sends - out.sends;
        return out;
    };

    // What may still be heard of once the request is aborted: its close.
    const QStringList closing = {
        QStringLiteral("httpAborting"),    QStringLiteral("httpReady"),
        QStringLiteral("OnHeaderEnd"),     QStringLiteral("OnDocEnd"),
        QStringLiteral("OnSessionClosed"), QStringLiteral("OnRequestDone")};
    for (const RouteCase &r : routes) {
        SCOPED_TRACE(r.what);
        const Outcome whole = play(r.route, QString());
        ASSERT_EQ(whole.done.size(), 1u);
        ASSERT_EQ(whole.done[0].error, 0);
        // The triggers: every event and state of the route once armed, the
        // end of the request aside.
        QStringList triggers;
        for (const QString &name : whole.log)
            if (!closing.contains(name) && !triggers.contains(name))
                triggers << name;
        switch (r.route) {
        case Plain:
            for (const char *expected : {"httpNotConnected", "httpDnsLookup", "httpDnsLookupDone",
                                         "httpConnected", "OnSendData", "OnCookie", "OnDocData"})
                EXPECT_TRUE(triggers.contains(QLatin1String(expected))) << expected;
            break;
        case Socks:
            EXPECT_TRUE(triggers.contains(QStringLiteral("OnSocksConnected")));
            break;
        default:
            EXPECT_TRUE(triggers.contains(QStringLiteral("httpConnected")));
            break;
        }
        for (const QString &trigger : triggers) {
            SCOPED_TRACE(trigger.toStdString());
            const Outcome cut = play(r.route, trigger);
            if (cut.abortedAt < 0)
                continue; // Heard before the route's retry only.
            EXPECT_EQ(cut.done.size(), 1u) << cut.log.join(' ').toStdString();
            if (cut.done.empty())
                continue;
            EXPECT_EQ(cut.done[0].error, httperrAborted);
            EXPECT_EQ(cut.done[0].status, 404);
            EXPECT_EQ(
                std::tuple(cut.reason, cut.state, cut.lookups, cut.connects, cut.sends),
                std::tuple(QStringLiteral("Connection aborted on request"), httpReady, 0, 0, 0));
            QStringList after = cut.log.mid(cut.abortedAt);
            for (const QString &name : after)
                EXPECT_TRUE(closing.contains(name) && after.count(name) == 1)
                    << name.toStdString() << " after the abort: " << after.join(' ').toStdString();
        }
    }
}

TEST_P(HttpRequest, BusyAndVersionErrors)
{
    ScriptedServer server{{readRequest(), hold()}};
    THttpCli client;
    likeUpdateClient(client);
    HttpRecorder rec(client);
    client.SetURL(server.url(QStringLiteral("/")));
    client.HeadAsync();
    int code = 0;
    EXPECT_EQ(thrownMessage<EHttpException>([&] { client.HeadAsync(); }, &code),
              QStringLiteral("HTTP component HttpCli1 is busy"));
    EXPECT_EQ(code, 1);
    EXPECT_EQ(
        thrownMessage<EHttpException>([&] { client.SetRequestVer(QStringLiteral("2.0")); }, &code),
        QStringLiteral("Insupported HTTP version"));
    EXPECT_EQ(code, 5);
    EXPECT_EQ(client.RequestVer(), QStringLiteral("1.0"));
    THttpCli other;
    EXPECT_THROW(other.PostASync(), EHttpException);
    client.Abort();
    ASSERT_TRUE(waitDone(loop(), rec));
}

TEST_P(HttpRequest, KeepAliveReusesTheConnectionUnlessBytesWereLeft)
{
    {
        ScriptedServer server{{readRequest(), sendBytes(okWith("hello")), readRequest(),
                               sendBytes(okWith("world")), hold()}};
        THttpCli client;
        HttpRecorder rec(client);
        client.SetRequestVer(QStringLiteral("1.1"));
        ASSERT_TRUE(getDone(loop(), client, rec, server.url(QStringLiteral("/1"))));
        ASSERT_TRUE(getDone(loop(), client, rec, server.url(QStringLiteral("/2")), 2));
        EXPECT_EQ(rec.body, QByteArray("helloworld"));
        EXPECT_EQ(server.connections(), 1);
        EXPECT_EQ(rec.lookups, 1);
        EXPECT_EQ(server.requests().size(), 2);
    }
    // Bytes left behind the answer: the next request goes on a new
    // connection, after a pump or from the completion itself, before anything
    // else is pumped (the connection being dropped must not be taken for a
    // live one).
    for (const auto &row :
         {std::pair{false, false}, std::pair{false, true}, std::pair{true, true}}) {
        const bool chunked = row.first, fromCompletion = row.second;
        SCOPED_TRACE(testing::Message() << (chunked ? "chunked" : "by length")
                                        << (fromCompletion ? ", from the completion" : ""));
        ScriptedServer server{
            answerOnce(chunked
                           ? QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                        "5\r\nhello\r\n0\r\n\r\nEXTRA")
                           : QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhelloEXTRA"),
                       true),
            answerOnce(okWith("world"), true)};
        THttpCli client;
        HttpRecorder rec(client);
        client.OnRequestDone = [&](THttpCli *sender, THttpRequest rq, std::uint16_t error) {
            rec.done.push_back({rq, error, sender->StatusCode()});
            if (rec.done.size() == 1 && fromCompletion) {
                sender->SetURL(server.url(QStringLiteral("/2")));
                sender->GetASync();
            }
        };
        client.SetRequestVer(QStringLiteral("1.1"));
        ASSERT_TRUE(
            getDone(loop(), client, rec, server.url(QStringLiteral("/1")), fromCompletion ? 2 : 1));
        if (!fromCompletion) {
            pumpFor(loop(), 50);
            ASSERT_TRUE(getDone(loop(), client, rec, server.url(QStringLiteral("/2")), 2));
        }
        EXPECT_EQ(rec.body, QByteArray("helloworld"));
        EXPECT_EQ(server.connections(), 2);
        EXPECT_EQ(std::tuple(rec.done[1].error, rec.done[1].status), std::tuple(0, 200));
    }
}

TEST_P(HttpRequest, StrayBytesOnAnIdleKeptAliveConnectionAreNeverTakenForTheNextAnswer)
{
    struct Answer {
        const char *what;
        QByteArray reply;
        QByteArray body;
    } answers[] = {
        {"length", okWith("hello"), "hello"},
        {"204", "HTTP/1.1 204 No Content\r\n\r\n", ""},
        {"304", "HTTP/1.1 304 Not Modified\r\n\r\n", ""},
    };
    // Shaped like a whole answer: read as the next one, it would pass for a
    // success. Its lines are whole, so that the client hands them on.
    const QByteArray stray = "HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\nstale\r\n";
    auto attempt = [&](const Answer &answer, int delay, bool readWhileIdle) {
        ScriptedServer server{{readRequest(), sendBytes(answer.reply), pause(delay),
                               sendBytes(stray), confirmDelivery(), readRequest(),
                               sendBytes(okWith("reused")), hold()},
                              answerOnce(okWith("fresh"), true)};
        THttpCli client;
        HttpRecorder rec(client);
        int pushed = 0;
        client.OnDataPush = [&](THttpCli *, std::uint16_t) { ++pushed; };
        client.SetRequestVer(QStringLiteral("1.1"));
        ASSERT_TRUE(getDone(loop(), client, rec, server.url(QStringLiteral("/1"))));
        EXPECT_EQ(rec.done[0].error, 0);
        if (readWhileIdle) {
            // The client reads them while idle: line by line, or with the end
            // of the answer (it then closes the connection).
            ASSERT_TRUE(pumpUntil(
                loop(),
                [&] {
                    return server.deliveries() == 1 &&
                           (pushed > 0 || client.CtrlSocket().State() != wsConnected);
                },
                20000));
        } else {
            // They wait in the socket, unread, when the next request starts.
            for (int i = 0; i < 20000 && server.deliveries() == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ASSERT_EQ(server.deliveries(), 1);
        }
        ASSERT_TRUE(getDone(loop(), client, rec, server.url(QStringLiteral("/2")), 2));
        EXPECT_EQ(std::tuple(rec.done[1].error, rec.done[1].status), std::tuple(0, 200));
        EXPECT_EQ(rec.body, answer.body + "fresh");
        EXPECT_EQ(server.connections(), 2);
    };
    for (const Answer &answer : answers)
        for (const int delay : {0, 5, 20, 100})
            for (const bool readWhileIdle : {true, false}) {
                SCOPED_TRACE(testing::Message() << answer.what << ", stray bytes after " << delay
                                                << " ms, " << (readWhileIdle ? "read" : "unread"));
                attempt(answer, delay, readWhileIdle);
            }
}

TEST_P(HttpRequest, AFollowUpAnsweredWithoutAStatusLineIsAnErrorAndClosesTheConnection)
{
    // The first answer leaves the connection open; what answers the next
    // request there is no status line. Read as an answer it would end with
    // status 0 and no error, as if it had succeeded.
    const QByteArray answers[] = {"HTTP/1.1 204 No Content\r\n\r\n",
                                  "HTTP/1.1 304 Not Modified\r\n\r\n", okWith("hello")};
    const QByteArray strays[] = {"JUNK\r\n\r\n", "\r\n",
                                 "\r\nHTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n",
                                 "Bonjour\r\nContent-Length: 0\r\n\r\n"};
    for (const QByteArray &answer : answers)
        for (const QByteArray &stray : strays) {
            SCOPED_TRACE(testing::Message()
                         << answer.left(12).data() << " then " << stray.toPercentEncoding().data());
            ScriptedServer server{
                {readRequest(), sendBytes(answer), readRequest(), sendBytes(stray), hold()},
                answerOnce(okWith("fresh"), true)};
            THttpCli client;
            HttpRecorder rec(client);
            client.SetRequestVer(QStringLiteral("1.1"));
            ASSERT_TRUE(getDone(loop(), client, rec, server.url(QStringLiteral("/1"))));
            EXPECT_EQ(rec.done[0].error, 0);
            ASSERT_TRUE(getDone(loop(), client, rec, server.url(QStringLiteral("/2")), 2));
            EXPECT_EQ(rec.done[1].error, httperrProtocol);
            EXPECT_EQ(client.ReasonPhrase(), QStringLiteral("Invalid status line"));
            EXPECT_EQ(client.CtrlSocket().State(), wsClosed);
            // The next request does not meet the rest of those bytes.
            ASSERT_TRUE(getDone(loop(), client, rec, server.url(QStringLiteral("/3")), 3));
            EXPECT_EQ(std::tuple(rec.done[2].error, rec.done[2].status), std::tuple(0, 200));
            EXPECT_EQ(server.connections(), 2);
            pumpFor(loop(), 20);
            EXPECT_EQ(rec.done.size(), 3u);
        }
}

TEST_P(HttpRequest, AConnectionTheServerClosedWhileIdleIsNotTakenForALiveOne)
{
    // The server ends the kept-alive connection (or resets it) after its
    // answer; its close is still unread when the next request starts.
    for (const bool reset : {false, true})
        for (const THttpRequest rq : {httpGET, httpHEAD, httpPOST}) {
            SCOPED_TRACE(testing::Message() << (reset ? "reset" : "closed") << ", request " << rq);
            ScriptedServer server{
                {readRequest(), sendBytes(okWith("hello")), awaitRelease(),
                 reset ? resetConnection() : closeConnection()},
                answerOnce(rq == httpHEAD ? QByteArray("HTTP/1.1 200 OK\r\n\r\n") : okWith("fresh"),
                           true)};
            QByteArray data = pattern(40, 5);
            TMemoryStream stream(data);
            THttpCli client;
            HttpRecorder rec(client);
            client.SetRequestVer(QStringLiteral("1.1"));
            ASSERT_TRUE(getDone(loop(), client, rec, server.url(QStringLiteral("/1"))));
            ASSERT_EQ(rec.done[0].error, 0);
            // Until the close has reached the client's socket, unread.
            server.release();
            pollfd watch{client.CtrlSocket().HSocket(), POLLRDHUP, 0};
            ASSERT_EQ(::poll(&watch, 1, 20000), 1);
            client.SetURL(server.url(QStringLiteral("/2")));
            client.SetSendStream(&stream);
            client.DoRequestAsync(rq);
            ASSERT_TRUE(waitDone(loop(), rec, 2));
            EXPECT_EQ(std::tuple(rec.done[1].error, rec.done[1].status), std::tuple(0, 200));
            EXPECT_EQ(rec.body, rq == httpHEAD ? QByteArray("hello") : QByteArray("hellofresh"));
            EXPECT_EQ(server.connections(), 2);
            ASSERT_EQ(server.requests().size(), 2);
            if (rq == httpPOST) {
                EXPECT_TRUE(server.requests()[1].endsWith("\r\n\r\n" + data));
            }
        }
}

TEST_P(HttpRequest, ARequestTheServerDroppedWithoutAWordIsSentOnceMoreWhenThatIsSafe)
{
    // The request went out on a connection an earlier answer had used, and
    // the connection ended before a byte of answer came: a server's idle
    // time-out met the request. GET and HEAD go again on a new connection,
    // once; a POST that may have reached the server does not.
    struct Case {
        const char *what;
        THttpRequest rq;
        bool reset;
        bool secondDrops;
        std::uint16_t error;
    } cases[] = {
        {"GET, closed", httpGET, false, false, 0},
        {"GET, reset", httpGET, true, false, 0},
        {"HEAD, closed", httpHEAD, false, false, 0},
        {"POST, closed", httpPOST, false, false, httperrIncomplete},
        {"POST, reset", httpPOST, true, false, 10054},
        {"GET, the new connection drops it too", httpGET, false, true, httperrIncomplete},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedServer server{{readRequest(), sendBytes(okWith("hello")), readRequest(),
                               c.reset ? resetConnection() : closeConnection()}};
        server.addConnection(
            c.secondDrops ? std::vector<ServerStep>{readRequest(), closeConnection()}
                          : answerOnce(c.rq == httpHEAD ? QByteArray("HTTP/1.1 200 OK\r\n\r\n")
                                                        : okWith("fresh"),
                                       true));
        QByteArray data = pattern(40, 6);
        TMemoryStream stream(data);
        THttpCli client;
        HttpRecorder rec(client);
        client.SetRequestVer(QStringLiteral("1.1"));
        ASSERT_TRUE(getDone(loop(), client, rec, server.url(QStringLiteral("/1"))));
        client.SetURL(server.url(QStringLiteral("/2")));
        client.SetSendStream(&stream);
        client.DoRequestAsync(c.rq);
        ASSERT_TRUE(waitDone(loop(), rec, 2));
        pumpFor(loop(), 30);
        ASSERT_EQ(rec.done.size(), 2u);
        EXPECT_EQ(rec.done[1].error, c.error);
        const bool again = c.rq != httpPOST;
        EXPECT_EQ(server.connections(), again ? 2 : 1);
        const QList<QByteArray> requests = server.requests();
        ASSERT_EQ(requests.size(), again ? 3 : 2);
        if (again) {
            EXPECT_EQ(requests[2], requests[1]);
        }
        if (c.error == 0) {
            EXPECT_EQ(rec.done[1].status, 200);
            EXPECT_EQ(rec.body, c.rq == httpHEAD ? QByteArray("hello") : QByteArray("hellofresh"));
        }
    }
}

TEST_P(HttpRequest, APostWhoseConnectionFailedBeforeAByteLeftIsSentOnANewConnection)
{
    // The first write of the request fails (the server had reset the
    // connection): not a byte left, so even a POST is safe to send again.
    ScriptedServer server{answerOnce(okWith("hello"), true), answerOnce(okWith("fresh"), true)};
    auto failNext = std::make_shared<std::atomic<bool>>(false);
    ApiOverride api;
    api.api().send = [next = api.guarded().send, failNext](int fd, const void *b, size_t n,
                                                           int f) -> ssize_t {
        if (failNext->exchange(false)) {
            errno = ECONNRESET;
            return -1;
        }
        return next(fd, b, n, f);
    };
    QByteArray data = pattern(40, 8);
    TMemoryStream stream(data);
    THttpCli client;
    HttpRecorder rec(client);
    client.SetRequestVer(QStringLiteral("1.1"));
    ASSERT_TRUE(getDone(loop(), client, rec, server.url(QStringLiteral("/1"))));
    client.SetURL(server.url(QStringLiteral("/2")));
    client.SetSendStream(&stream);
    *failNext = true;
    client.PostASync();
    ASSERT_TRUE(waitDone(loop(), rec, 2));
    pumpFor(loop(), 30);
    ASSERT_EQ(rec.done.size(), 2u);
    EXPECT_EQ(std::tuple(rec.done[1].error, rec.done[1].status), std::tuple(0, 200));
    EXPECT_EQ(rec.body, QByteArray("hellofresh"));
    EXPECT_EQ(server.connections(), 2);
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_TRUE(server.requests()[1].startsWith("POST /2 HTTP/1.1\r\n"));
    EXPECT_TRUE(server.requests()[1].endsWith("\r\n\r\n" + data));
    EXPECT_EQ(client.SentCount(), 40);
}

TEST_P(HttpRequest, SynchronousRequestRaisesForErrorsButNotForAuthentication)
{
    ScriptedServer server{answerOnce("HTTP/1.0 404 Not Found\r\n\r\n"),
                          answerOnce("HTTP/1.0 401 Unauthorized\r\n\r\n")};
    THttpCli client;
    client.SetURL(server.url(QStringLiteral("/absent")));
    int code = 0;
    EXPECT_EQ(thrownMessage<EHttpException>([&] { client.Get(); }, &code),
              QStringLiteral("Not Found"));
    EXPECT_EQ(code, 404);
    client.SetURL(server.url(QStringLiteral("/protege")));
    EXPECT_NO_THROW(client.Get());
    EXPECT_EQ(client.StatusCode(), 401);
}

TEST_P(HttpRequest, SynchronousRequestPumpsItsWayAndStopsWhenTheProgramQuits)
{
    {
        // The socket's own pump, when the client says it is threaded.
        ScriptedServer server{answerOnce(okWith("ok", "1.0"))};
        THttpCli client;
        HttpRecorder rec(client);
        client.SetMultiThreaded(true);
        client.SetURL(server.url(QStringLiteral("/m")));
        EXPECT_NO_THROW(client.Get());
        EXPECT_EQ(client.StatusCode(), 200);
        EXPECT_EQ(rec.body, QByteArray("ok"));
        ASSERT_TRUE(waitDone(loop(), rec));
    }
    {
        ScriptedServer server{{readRequest(), hold()}};
        THttpCli client;
        HttpRecorder rec(client);
        client.OnStateChange = [&](THttpCli *sender) {
            if (sender->State() == httpWaitingHeader)
                loop().requestQuit();
        };
        client.SetURL(server.url(QStringLiteral("/jamais")));
        int code = 0;
        EXPECT_EQ(thrownMessage<EHttpException>([&] { client.Get(); }, &code),
                  QStringLiteral("Connection aborted on request"));
        EXPECT_EQ(code, 404);
        EXPECT_EQ(client.State(), httpReady);
        loop().clearQuit();
        ASSERT_TRUE(waitDone(loop(), rec));
        pumpFor(loop(), 50);
        ASSERT_EQ(rec.errors(), Errors{httperrAborted});
    }
}

TEST_P(HttpRequest, TracesGoToTheLoggerWhenAsked)
{
    ScriptedServer server{answerOnce(okWith("ok", "1.0"))};
    TNetLogger logger;
    QStringList messages;
    logger.SetLogOptions({loDestEvent, loProtSpecInfo});
    logger.SetOnNetLogEvent([&](void *, TLogOption, const QString &msg) { messages << msg; });
    THttpCli client;
    HttpRecorder rec(client);
    client.SetNetLogger(&logger);
    ASSERT_TRUE(getDone(loop(), client, rec, server.url(QStringLiteral("/t"))));
    const QString port = QString::number(server.port());
    for (const QString &expected :
         {QStringLiteral("Login 127.0.0.1"), QStringLiteral("State = httpDnsLookup"),
          QStringLiteral("connect to 127.0.0.1/") + port, QStringLiteral("SessionConnected"),
          QStringLiteral("SendRequest Done"), QStringLiteral("End of header"),
          QStringLiteral("DocBegin"), QStringLiteral("End of document"), QStringLiteral("DocEnd"),
          QStringLiteral("RequestDone")})
        EXPECT_TRUE(messages.contains(expected)) << expected.toStdString();
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const QString &m) {
        return m.startsWith(QLatin1String("4 header lines to send\r\nGET /t HTTP/1.0\r\n"));
    }));
    // Dumps are not asked for.
    EXPECT_FALSE(std::any_of(messages.begin(), messages.end(),
                             [](const QString &m) { return m.startsWith(QLatin1String(">|")); }));
}

// There is no secure layer, nor another protocol: https and ftp end at once,
// with a proxy or without, and from a relocation too, before the name of the
// host (or of the proxy) is looked up; nothing reaches the proxy, least of
// all the cookie.
TEST_P(HttpRequest, OtherSchemesEndBeforeAnyLookUpWithOrWithoutAProxy)
{
    struct Case {
        const char *url;
        bool proxy;
        const char *location;
        const char *scheme;
        QStringList asked;
    } cases[] = {
        {"https://secret-host.example/page", false, nullptr, "https", {}},
        {"ftp://secret-host.example/x", false, nullptr, "ftp", {}},
        {"https://secret-host.example/page", true, nullptr, "https", {}},
        {"ftp://secret-host.example/x", true, nullptr, "ftp", {}},
        {"http://site.example:%1/a",
         false,
         "https://secret-host.example/page",
         "https",
         {QStringLiteral("site.example")}},
        {"http://site.example:%1/a",
         false,
         "ftp://secret-host.example/x",
         "ftp",
         {QStringLiteral("site.example")}},
        {"http://site.example/a",
         true,
         "https://secret-host.example/page",
         "https",
         {QStringLiteral("proxy.example")}},
        {"http://site.example/a",
         true,
         "ftp://secret-host.example/x",
         "ftp",
         {QStringLiteral("proxy.example")}},
    };
    for (const Case &c : cases) {
        for (bool sync : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << c.url << (c.proxy ? " through a proxy" : "")
                         << (c.location ? " to " : "") << (c.location ? c.location : "")
                         << (sync ? ", Get" : ", GetASync"));
            QStringList asked;
            std::mutex mutex;
            ResolverOverride resolver([&](const QString &host, QStringList &list) {
                std::lock_guard lock(mutex);
                asked << host;
                list << QStringLiteral("127.0.0.1");
                return 0;
            });
            // A server, or a proxy, that would grant a tunnel and hold it.
            ScriptedServer server;
            if (c.location)
                server.addConnection(answerOnce(QByteArray("HTTP/1.0 302 Found\r\nLocation: ") +
                                                c.location + "\r\nContent-Length: 0\r\n\r\n"));
            server.addConnection(answerOnce("HTTP/1.0 200 Connection established\r\n\r\n", true));
            THttpCli client;
            HttpRecorder rec(client);
            client.SetCookie(QStringLiteral("session=secret"));
            if (c.proxy)
                client.SetProxy(QStringLiteral("proxy.example:") + QString::number(server.port()));
            client.SetURL(QString::fromLatin1(c.url).replace(QLatin1String("%1"),
                                                             QString::number(server.port())));
            const QString refused =
                QStringLiteral("Protocol \"%1\" not implemented").arg(QLatin1String(c.scheme));
            if (sync) {
                EXPECT_EQ(thrownMessage<EHttpException>([&] { client.Get(); }), refused);
            } else {
                client.GetASync();
                ASSERT_TRUE(waitDone(loop(), rec, 1, 3000));
            }
            pumpFor(loop(), 50);
            ASSERT_EQ(rec.done.size(), 1u);
            EXPECT_EQ(std::tuple(rec.done[0].error, rec.done[0].status, client.ReasonPhrase(),
                                 client.State()),
                      std::tuple(0, 501, refused, httpReady));
            server.stop();
            EXPECT_EQ(server.connections(), c.location ? 1 : 0);
            for (const QByteArray &request : server.requests())
                EXPECT_FALSE(request.startsWith("CONNECT")) << request.toStdString();
            std::lock_guard lock(mutex);
            EXPECT_EQ(asked.join(',').toStdString(), c.asked.join(',').toStdString());
        }
    }
}

TEST_P(HttpRequest, RelocationsThroughAProxyStayWithTheProxy)
{
    // The proxy is named with its own port and ProxyPort keeps its default:
    // every hop, relative or to another site, must go back to that port.
    struct Case {
        const char *location;
        const char *second;
        const char *host;
    } cases[] = {
        {"/neuf", "GET http://site.example/neuf HTTP/1.0\r\n", "\r\nHost: site.example\r\n"},
        {"c", "GET http://site.example/a/c HTTP/1.0\r\n", "\r\nHost: site.example\r\n"},
        {"../ok2", "GET http://site.example/ok2 HTTP/1.0\r\n", "\r\nHost: site.example\r\n"},
        {"?y=1", "GET http://site.example/a/b?y=1 HTTP/1.0\r\n", "\r\nHost: site.example\r\n"},
        {"//autre.example/x", "GET http://autre.example/x HTTP/1.0\r\n",
         "\r\nHost: autre.example\r\n"},
        {"http://autre.example:8080/z", "GET http://autre.example:8080/z HTTP/1.0\r\n",
         "\r\nHost: autre.example:8080\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.location);
        QStringList asked;
        ResolverOverride resolver([&](const QString &host, QStringList &) {
            asked << host;
            return 11001;
        });
        ScriptedServer proxy{
            answerOnce(QByteArray("HTTP/1.0 302 Found\r\nLocation: ") + c.location + "\r\n\r\n"),
            answerOnce(okWith("fin", "1.0"))};
        THttpCli client;
        HttpRecorder rec(client);
        client.SetProxy(QStringLiteral("127.0.0.1:") + QString::number(proxy.port()));
        ASSERT_TRUE(getDone(loop(), client, rec, QStringLiteral("http://site.example/a/b")));
        EXPECT_TRUE(asked.isEmpty()) << asked.join(',').toStdString();
        ASSERT_EQ(proxy.requests().size(), 2);
        EXPECT_TRUE(proxy.requests()[0].startsWith("GET http://site.example/a/b HTTP/1.0\r\n"));
        EXPECT_TRUE(proxy.requests()[1].startsWith(c.second)) << proxy.requests()[1].data();
        EXPECT_TRUE(proxy.requests()[1].contains(c.host)) << proxy.requests()[1].data();
        EXPECT_EQ(rec.done[0].error, 0);
        EXPECT_EQ(client.StatusCode(), 200);
        EXPECT_EQ(rec.body, QByteArray("fin"));
        EXPECT_EQ(client.LocationChangeCurCount(), 1);
    }
}

TEST_P(HttpRequest, PropertiesStartWithTheirDefaults)
{
    THttpCli client;
    EXPECT_EQ(std::tuple(client.LocalAddr(), client.ProxyPort(), client.Agent()),
              std::tuple(QStringLiteral("0.0.0.0"), QStringLiteral("80"),
                         QStringLiteral("Mozilla/4.0 (compatible; VornHttp)")));
    EXPECT_EQ(client.Accept(),
              QStringLiteral("image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*"));
    EXPECT_EQ(client.ContentTypePost(), QStringLiteral("application/x-www-form-urlencoded"));
    EXPECT_EQ(client.RequestVer(), QStringLiteral("1.0"));
    EXPECT_TRUE(client.FollowRelocation());
    EXPECT_EQ(std::tuple(client.LocationChangeMaxCount(), client.LocationChangeCurCount(),
                         client.BandwidthLimit(), client.BandwidthSampling()),
              std::tuple(5, 0, 10000, 1000));
    EXPECT_TRUE(client.Options() == THttpCliOptions{});
    EXPECT_FALSE(client.NoCache());
    EXPECT_EQ(client.ModifiedSince(), 0.0);
    EXPECT_FALSE(client.MultiThreaded());
    EXPECT_EQ(client.NetLogger(), nullptr);
    EXPECT_EQ(client.SocksAuthentication(), socksNoAuthentication);
    // All empty: whatever is not shows here.
    EXPECT_EQ((client.URL() + client.Proxy() + client.Sender() + client.AcceptLanguage() +
               client.Reference() + client.Connection() + client.ProxyConnection() +
               client.Username() + client.Password() + client.ProxyUsername() +
               client.ProxyPassword() + client.Cookie() + client.ContentRangeBegin() +
               client.ContentRangeEnd() + client.AcceptRanges() + client.SocksServer() +
               client.SocksLevel() + client.SocksPort() + client.SocksUsercode() +
               client.SocksPassword())
                  .toStdString(),
              "");
    EXPECT_EQ(std::tuple(client.State(), client.ContentLength(), client.ReceiveStream(),
                         client.SendStream()),
              std::tuple(httpReady, -1, nullptr, nullptr));

    // Bits 3 and 4 of the options are the coding handler's own switches.
    client.SetOptions({httpoBandwidthControl, httpoUseQuality});
    EXPECT_TRUE(client.ContentCodingHnd().UseQuality());
    EXPECT_FALSE(client.ContentCodingHnd().Enabled());
    client.ContentCodingHnd().SetEnabled(true);
    client.ContentCodingHnd().SetUseQuality(false);
    EXPECT_TRUE(client.Options() ==
                (THttpCliOptions{httpoBandwidthControl, httpoEnableContentCoding}));

    // The state names of the traces, and the one for anything else.
    const char *const names[] = {"httpReady",       "httpNotConnected",  "httpConnected",
                                 "httpDnsLookup",   "httpDnsLookupDone", "httpWaitingHeader",
                                 "httpWaitingBody", "httpBodyReceived",  "httpWaitingProxyConnect",
                                 "httpClosing",     "httpAborting"};
    for (int state = httpReady; state <= httpAborting; ++state)
        EXPECT_EQ(HttpStateName(state), QLatin1String(names[state]));
    EXPECT_EQ(HttpStateName(11), QStringLiteral("INVALID STATE"));
    EXPECT_EQ(HttpStateName(-1), QStringLiteral("INVALID STATE"));
}

TEST_P(HttpRequest, EventsComeInTheirOrder)
{
    ScriptedServer server{answerOnce(okWith("ok", "1.0"))};
    TMemoryStream body(QByteArray("xyz"));
    THttpCli client;
    QStringList events;
    // Every event by name; those that carry a value, with it.
    hookEveryEvent(client, [&](THttpCli *, const QString &name) { events << name; });
    client.OnBeforeHeaderSend = [&](THttpCli *, const QString &method, QStringList &headers) {
        events << QStringLiteral("OnBeforeHeaderSend ") + method + QLatin1Char(' ') +
                      QString::number(headers.size());
    };
    client.OnCommand = [&](THttpCli *, QString &line) {
        events << QStringLiteral("OnCommand ") + line.section(QLatin1Char(' '), 0, 0);
    };
    client.OnSendData = [&](THttpCli *, const char *, int len) {
        events << QStringLiteral("OnSendData ") + QString::number(len);
    };
    client.OnDocData = [&](THttpCli *, const char *, int len) {
        events << QStringLiteral("OnDocData ") + QString::number(len);
    };
    int done = 0;
    client.OnRequestDone = [&](THttpCli *, THttpRequest rq, std::uint16_t error) {
        ++done;
        events << QStringLiteral("RequestDone %1 %2").arg(int(rq)).arg(error);
    };
    client.SetSendStream(&body);
    client.SetURL(server.url(QStringLiteral("/ordre")));
    client.PostASync();
    ASSERT_TRUE(pumpUntil(loop(), [&] { return done == 1; }));
    pumpFor(loop(), 50);
    const char *expected =
        "httpNotConnected|httpDnsLookup|httpDnsLookupDone|httpConnected|OnSessionConnected|"
        "httpWaitingHeader|OnRequestHeaderBegin|OnBeforeHeaderSend POST 6|OnCommand POST|"
        "OnCommand Accept:|OnCommand Content-Type:|OnCommand User-Agent:|OnCommand Host:|"
        "OnCommand Content-Length:|OnRequestHeaderEnd|OnCommand |OnSendBegin|OnSendData 3|"
        "OnHeaderBegin|OnHeaderData|OnHeaderData|OnHeaderEnd|httpWaitingBody|OnDocBegin|"
        "OnDocData 2|httpBodyReceived|OnDocEnd|OnSessionClosed|httpReady|RequestDone 2 0";
    // The end of the body sent is told when the socket has taken it, which
    // may come after the answer has begun to arrive.
    const qsizetype sendEnd = events.indexOf(QStringLiteral("OnSendEnd"));
    EXPECT_GT(sendEnd, events.indexOf(QStringLiteral("OnSendData 3")));
    EXPECT_LT(sendEnd, events.indexOf(QStringLiteral("httpReady")));
    EXPECT_EQ(events.count(QStringLiteral("OnSendEnd")), 1);
    events.removeAll(QStringLiteral("OnSendEnd"));
    EXPECT_EQ(events.join(QLatin1Char('|')).toStdString(), expected);
}

NET_INSTANTIATE_BACKENDS(HttpRequest);

} // namespace
