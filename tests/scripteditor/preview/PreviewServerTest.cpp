// The running server against raw requests: every traversal form, foreign Hosts, missing or wrong secrets,
// other methods, links out of the site, very long paths and headers, clients that never finish, the live
// reload stream, and a port that is on 127.0.0.1 only and closes when the server stops.

#include "PreviewServer.h"
#include "CaseName.h"
#include "ListeningSockets.h"
#include "PrintQt.h"
#include "RawHttp.h"
#include "SiteFixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QNetworkInterface>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// True when no connection comes about within two seconds. A closed port on the loopback address
// normally refuses at once, so the full wait is rare.
bool portRefuses(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return !socket.waitForConnected(2000);
}

// A started server on a fixture site, with requests written as templates. The constructor cannot
// use ASSERT, so it only records the result in started, and tests check that before they send
// anything.
class RunningServer
{
public:
    RunningServer()
    {
        QString error;
        started = server.start(&error);
        // This text is given to the server in memory, so its words in an answer show that the page
        // itself was handed out.
        server.site().setPage(files.page("site/page.shtml", u"<!DOCTYPE html>\n<p>unsaved words</p>\n"_s));
    }

    // "$S" stands for the secret, "$H" for the right Host, "$P" for the port.
    QByteArray fill(QByteArray request) const
    {
        return request.replace("$S", server.site().secret())
            .replace("$H", host())
            .replace("$P", QByteArray::number(server.port()));
    }
    QByteArray host() const { return "127.0.0.1:" + QByteArray::number(server.port()); }
    RawReply send(const QByteArray& request) const { return rawExchange(server.port(), fill(request)); }

    // Destroyed after the server, which is declared below it and works on these files.
    SiteFixture files;
    PreviewServer server;
    bool started = false;
};

struct RawCase
{
    std::string name;
    QByteArray request;
    int status;
};

// One server serves all the cases, made before the first and deleted after the last. It is not
// renewed in between, so a case that harmed it would show in those that follow.
class RawRequests : public ::testing::TestWithParam<RawCase>
{
protected:
    static void SetUpTestSuite() { running = new RunningServer; }
    static void TearDownTestSuite()
    {
        delete running;
        running = nullptr;
    }
    static RunningServer* running;
};
RunningServer* RawRequests::running = nullptr;

TEST_P(RawRequests, AreAnsweredByTheRules)
{
    ASSERT_TRUE(running->started);
    const RawCase& c = GetParam();
    const RawReply reply = running->send(c.request);
    EXPECT_EQ(reply.status, c.status) << reply.head.toStdString();
    // Checked whatever the status, because the two cases with a raw NUL byte rightly end in 200
    // and must still not return the file outside.
    EXPECT_FALSE(reply.body.contains("outside secret"));
    if (reply.status != 200) {
        EXPECT_FALSE(reply.body.contains("unsaved words"));
    }
    // Every answer of our own carries these (the library answers requests too big to read, 414 and 431);
    // none carries a CORS header.
    if (reply.status < 414) {
        EXPECT_EQ(reply.header("X-Content-Type-Options"), "nosniff");
        EXPECT_EQ(reply.header("Cache-Control"), "no-store");
    }
    EXPECT_FALSE(reply.head.toLower().contains("access-control-"));
    // Whatever came before, the server still answers.
    EXPECT_EQ(running->send(rawGet("/$S/page.shtml", "$H")).status, 200);
}

// 100 KiB each, more than the library accepts for a target or a header, which gives the 414 and
// the 431 below.
const QByteArray longPath(100 * 1024, 'a');
const QByteArray longHeader = "X-Long: " + QByteArray(100 * 1024, 'b') + "\r\n";

// A bad Host gives 403, even when the right one stands beside it. A missing or wrong secret gives
// 404, the same as a path that leads out of the site, and other methods give 405. "%252e" decodes
// once to "%2e", which is not a dot, and is refused all the same. With the NUL byte before the
// dots only "/$S/" is left as the target, hence 200.
INSTANTIATE_TEST_SUITE_P(
    Security, RawRequests,
    ::testing::Values(
        RawCase{"the page", rawGet("/$S/page.shtml", "$H"), 200},
        RawCase{"HTTP 1.0 with the right Host", "GET /$S/page.shtml HTTP/1.0\r\nHost: $H\r\n\r\n", 200},
        RawCase{"a foreign Host", rawGet("/$S/page.shtml", "evil.example"), 403},
        RawCase{"a rebound name with our port", rawGet("/$S/page.shtml", "attacker.example:$P"), 403},
        RawCase{"no Host in HTTP 1.0", "GET /$S/page.shtml HTTP/1.0\r\n\r\n", 403},
        RawCase{"no Host in HTTP 1.1", "GET /$S/page.shtml HTTP/1.1\r\nConnection: close\r\n\r\n", 403},
        RawCase{"two Hosts",
                "GET /$S/page.shtml HTTP/1.1\r\nHost: evil.example\r\nHost: $H\r\nConnection: close\r\n\r\n", 403},
        RawCase{"no secret", rawGet("/page.shtml", "$H"), 404},
        RawCase{"a wrong secret", rawGet("/00000000000000000000000000000000/page.shtml", "$H"), 404},
        RawCase{"the secret alone", rawGet("/$S", "$H"), 404},
        RawCase{"the absolute form", rawGet("http://$H/$S/page.shtml", "$H"), 404},
        RawCase{"POST",
                "POST /$S/page.shtml HTTP/1.1\r\nHost: $H\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello", 405},
        RawCase{"PUT", "PUT /$S/page.shtml HTTP/1.1\r\nHost: $H\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello",
                405},
        RawCase{"DELETE", rawGet("/$S/page.shtml", "$H", "DELETE"), 405},
        RawCase{"dot dot", rawGet("/$S/../outside/secret.txt", "$H"), 404},
        RawCase{"dot dot before the secret", rawGet("/x/../$S/../outside/secret.txt", "$H"), 404},
        RawCase{"encoded dot dot", rawGet("/$S/%2e%2e/outside/secret.txt", "$H"), 404},
        RawCase{"twice encoded dot dot", rawGet("/$S/%252e%252e/outside/secret.txt", "$H"), 404},
        RawCase{"backslashes", rawGet("/$S/..\\outside\\secret.txt", "$H"), 404},
        RawCase{"encoded backslashes", rawGet("/$S/..%5Coutside%5Csecret.txt", "$H"), 404},
        RawCase{"an absolute path", rawGet("/$S//etc/passwd", "$H"), 404},
        // The library reads a target only up to a NUL byte: what follows never reaches the path rules.
        RawCase{"a NUL byte",
                "GET /$S/style.css" + QByteArray(1, '\0') +
                    "/../../outside/secret.txt HTTP/1.1\r\nHost: "
                    "$H\r\nConnection: close\r\n\r\n",
                200},
        RawCase{"a NUL byte before dot dot",
                "GET /$S/" + QByteArray(1, '\0') +
                    "../outside/secret.txt HTTP/1.1\r\nHost: "
                    "$H\r\nConnection: close\r\n\r\n",
                200},
        RawCase{"an encoded NUL byte", rawGet("/$S/style.css%00/../../outside/secret.txt", "$H"), 404},
        RawCase{"a link out", rawGet("/$S/link-out.txt", "$H"), 404},
        RawCase{"a folder link out", rawGet("/$S/folder-out/secret.txt", "$H"), 404},
        RawCase{"a very long path", rawGet("/$S/" + longPath, "$H"), 414},
        RawCase{"a very long header", "GET /$S/page.shtml HTTP/1.1\r\nHost: $H\r\n" + longHeader + "\r\n", 431}),
    CaseName());

TEST(PreviewServer, HeadAnswersTheHeadersOfGet)
{
    RunningServer running;
    ASSERT_TRUE(running.started);
    const RawReply get = running.send(rawGet("/$S/page.shtml", "$H"));
    const RawReply head = running.send(rawGet("/$S/page.shtml", "$H", "HEAD"));
    EXPECT_EQ(head.status, 200);
    EXPECT_TRUE(head.body.isEmpty());
    // The length has to be that of the body GET would send, although HEAD sends none.
    EXPECT_EQ(head.header("Content-Length"), QByteArray::number(get.body.size()));
    EXPECT_EQ(head.header("Content-Type"), get.header("Content-Type"));
}

TEST(PreviewServer, ListensOn127001Only)
{
    RunningServer running;
    ASSERT_TRUE(running.started);
    const quint16 port = running.server.port();
    EXPECT_NE(port, 0);
    EXPECT_EQ(
        running.server.addressOf(u"/page.shtml"_s).toString(),
        u"http://127.0.0.1:%1/%2/page.shtml"_s.arg(port).arg(QString::fromLatin1(running.server.site().secret())));

    // Without the tool the next check could show nothing, so the test fails here with a hint and
    // is not passed over.
    ASSERT_FALSE(QStandardPaths::findExecutable(u"ss"_s).isEmpty())
        << "ss (iproute2) is missing; scripts/install-deps.sh installs it";
    // The whole list is compared, so a second listener on the port, such as one on IPv6 or on all
    // addresses, fails the test too.
    EXPECT_EQ(listeningAddresses(port), QStringList{u"127.0.0.1:%1"_s.arg(port)});

    // Tries the port from the machine's other IPv4 addresses. On a machine with the loopback alone
    // the loop checks nothing, and the list above carries the test.
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.isLoopback() || address.protocol() != QAbstractSocket::IPv4Protocol) {
            continue;
        }
        SCOPED_TRACE(address.toString().toStdString());
        QTcpSocket socket;
        socket.connectToHost(address, port);
        EXPECT_FALSE(socket.waitForConnected(2000));
    }
}

// Neither server is started: the secret exists from construction on. It is 32 lower-case
// hexadecimal digits.
TEST(PreviewServer, EverySecretIsNew)
{
    PreviewServer one;
    PreviewServer two;
    EXPECT_EQ(one.site().secret().size(), 32);
    EXPECT_NE(one.site().secret(), two.site().secret());
    const QByteArray allowed = "0123456789abcdef";
    for (const char c : one.site().secret()) {
        EXPECT_TRUE(allowed.contains(c));
    }
}

// An open event stream: the request sent, the head read.
class EventStream
{
public:
    EventStream(const RunningServer& running)
    {
        socket.connectToHost(QHostAddress::LocalHost, running.server.port());
        socket.waitForConnected(5000);
        socket.write(running.fill("GET /$S/.scriptel-live/events HTTP/1.1\r\nHost: $H\r\n\r\n"));
        // By now received holds the head as well, which the test below parses. A timeout is not
        // reported here; it shows in the checks that follow.
        waitFor("retry:");
    }

    // Reads (with the event loop running) until the text came or the time is up.
    bool waitFor(const QByteArray& text, int timeoutMs = 10000)
    {
        // What was read is kept, so a caller who waits for the same text twice has to clear
        // received in between.
        return QTest::qWaitFor(
            [&] {
                socket.waitForReadyRead(5);
                received += socket.readAll();
                return received.contains(text);
            },
            timeoutMs);
    }

    QTcpSocket socket;
    QByteArray received;
};

TEST(PreviewServer, AStreamHearsEveryReload)
{
    RunningServer running;
    ASSERT_TRUE(running.started);
    EventStream stream(running);
    const RawReply head = parseReply(stream.received);
    EXPECT_EQ(head.status, 200);
    EXPECT_TRUE(head.header("Content-Type").startsWith("text/event-stream"));
    EXPECT_EQ(head.header("Cache-Control"), "no-store");
    EXPECT_EQ(running.server.listeningPages(), 1);

    running.server.reloadBrowsers();
    EXPECT_TRUE(stream.waitFor("event: reload\n"));
    // Without this the second wait would find the first event again and pass at once.
    stream.received.clear();
    running.server.reloadBrowsers();
    EXPECT_TRUE(stream.waitFor("event: reload\n"));

    // A page that went away is dropped by the reloads that follow (the first write after a close still
    // goes out).
    stream.socket.abort();
    // Each round sends one more reload, since a closed connection is noticed only by a write that
    // fails. Waiting without sending would not bring the count to 0.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            running.server.reloadBrowsers();
            return running.server.listeningPages() == 0;
        },
        10000));
}

TEST(PreviewServer, ClientsThatNeverFinishHoldNothingUp)
{
    RunningServer running;
    ASSERT_TRUE(running.started);
    // Holds the sockets until the test ends. Destroying one would close its connection, and the
    // server would no longer have an unfinished client.
    std::vector<std::unique_ptr<QTcpSocket>> slow;
    for (int i = 0; i < 20; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, running.server.port());
        ASSERT_TRUE(socket->waitForConnected(5000));
        // The last header has no line end and no blank line follows, so the server has to go on
        // waiting for the rest of the request.
        socket->write(running.fill("GET /$S/page.shtml HTTP/1.1\r\nHost: $H\r\nX-Slow: "));
        // Sends the bytes now; otherwise they could wait in the buffer until the event loop runs.
        socket->flush();
        slow.push_back(std::move(socket));
    }
    // This thread's event loop runs on, and other requests are answered.
    bool ticked = false;
    // The timer can fire only when this thread's event loop gets its turn, so ticked shows that
    // the twenty clients do not block it.
    QTimer::singleShot(0, [&] { ticked = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticked; }, 1000));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(running.send(rawGet("/$S/page.shtml", "$H")).status, 200);
    }
    // And stopping does not wait for them.
    EventStream stream(running);
    // Called with twenty unfinished requests and one open event stream, the two kinds of
    // connection that would not end by themselves.
    running.server.stop();
    EXPECT_FALSE(running.server.isRunning());
    // The client learns of the close only by reading, so the socket is polled until it turns
    // unconnected. This shows that open streams are ended too.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            stream.socket.waitForReadyRead(5);
            return stream.socket.state() == QAbstractSocket::UnconnectedState;
        },
        5000));
}

TEST(PreviewServer, ThePortClosesWhenItStopsEvenWithAProgramStartedMeanwhile)
{
    // Held by pointer so that the server can be destroyed in the middle of the test while the
    // child lives on.
    auto running = std::make_unique<RunningServer>();
    ASSERT_TRUE(running->started);
    const quint16 port = running->server.port();
    // A browser started by the editor must not keep the port open: the listening socket is not inherited.
    QProcess child;
    // Started while the server listens, the moment at which an inheritable socket would be passed
    // on, and sleeping long enough to outlast the checks.
    child.start(u"sleep"_s, {u"30"_s});
    ASSERT_TRUE(child.waitForStarted(5000));
    // There is no call to stop(): destroying the server has to be enough to close the port.
    running.reset();
    EXPECT_TRUE(portRefuses(port));
    // Had the child ended already, a closed port would say nothing about inheritance.
    EXPECT_EQ(child.state(), QProcess::Running);
    child.kill();
    // Collects the killed child, so that the QProcess is not destroyed while it still runs.
    child.waitForFinished(5000);
}

} // namespace
