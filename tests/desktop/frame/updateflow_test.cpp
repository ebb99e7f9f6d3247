/*
 * Runs real update checks against a small HTTP server on the loopback address and looks at what
 * the user would see. The fixture stores the server's address in the settings, hands the flow a
 * button, and replaces its message boxes with callbacks that append one string each to a shared
 * list. A test sets the body to be served, runs a check to its end, then compares that list, the
 * button and the pending update. Since the list and the request count grow across checks, a test
 * clears the list before it expects a fresh result.
 */
#include "desktop/frame/updateflow.h"

#include "support/memorysettings.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace ks::desktop {
namespace {

using namespace Qt::StringLiterals;

// Answers every request on 127.0.0.1 with one body.
class ManifestPeer
{
public:
    ManifestPeer()
    {
        // Port 0 lets the system pick a free port, which base() reads back, so parallel runs do
        // not collide.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::disconnected, socket,
                                 &QObject::deleteLater);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // A request may arrive in pieces. Peeking leaves the bytes in the buffer, so
                    // the next readyRead sees the whole header again, and nothing is answered or
                    // counted before the blank line that ends it.
                    if (!socket->peek(65536).contains("\r\n\r\n"))
                        return;
                    socket->readAll();
                    ++requests;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Length: "
                                  + QByteArray::number(body.size())
                                  + "\r\nConnection: close\r\n\r\n" + body);
                    // Qt sends what is still waiting to be written before it closes the
                    // connection, so the reply is not cut short.
                    socket->disconnectFromHost();
                });
            }
        });
    }

    QString base() const { return u"http://127.0.0.1:%1"_s.arg(server_.serverPort()); }

    // The installer address points back at this peer, so a download would raise the request count.
    // The hash is 64 characters long, the length of a SHA-256 digest in hex.
    QByteArray manifest(const QString& version) const
    {
        return QJsonDocument(QJsonObject{{u"version"_s, version},
                                         {u"installerUrl"_s, base() + u"/setup.exe"_s},
                                         {u"sha256"_s, QString(64, u'A')}})
            .toJson();
    }

    QTcpServer server_;
    QByteArray body;
    int requests = 0;
};

class UpdateFlowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Without this a proxy set up on the machine could receive the loopback requests.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        ASSERT_TRUE(peer.server_.isListening());
        settings.setValue(u"general/updateServer", peer.base());
        flow.setButton(&button);
        flow.setPrompts({
            [this](const QString& title, const QString& text) {
                shown.append(u"warning|"_s + title + u'|' + text);
            },
            [this](const QString& title, const QString& text) {
                shown.append(u"information|"_s + title + u'|' + text);
            },
            [this](const QString& title, const QString&) {
                shown.append(u"question|"_s + title);
                return false;
            },
        });
    }

    // The spy exists before the check starts, so a signal sent during the call itself is counted
    // too. Returns false if no checkFinished arrives within 10 seconds.
    bool check(bool interactive)
    {
        QSignalSpy finished(&flow, &UpdateFlow::checkFinished);
        flow.checkForUpdates(interactive);
        const QDeadlineTimer deadline(10000);
        while (finished.isEmpty() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        return !finished.isEmpty();
    }

    // Members are built in this order, and the flow needs the window and the settings, so both
    // stay above it.
    ManifestPeer peer;
    test::MemorySettings settings;
    QWidget window;
    QToolButton button;
    UpdateFlow flow{&window, settings};
    QStringList shown;
};

TEST_F(UpdateFlowTest, NewerVersionShowsTheButtonAndAsksOnlyWhenInteractive)
{
    EXPECT_TRUE(button.isHidden());
    peer.body = peer.manifest(u"9.9.9"_s);
    ASSERT_TRUE(check(false));
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_FALSE(button.isHidden());
    EXPECT_EQ(button.text(), u"Update available: 9.9.9 \u2014 Install\u2026"_s);
    ASSERT_TRUE(flow.pendingUpdate().has_value());
    EXPECT_EQ(flow.pendingUpdate()->version, u"9.9.9"_s);

    // The second check makes the second request; a third would mean that the installer had been
    // fetched.
    ASSERT_TRUE(check(true));
    EXPECT_EQ(shown, QStringList{u"question|Update Available"_s});
    // Declined: nothing was downloaded and the offer stays.
    EXPECT_EQ(peer.requests, 2);
    EXPECT_TRUE(flow.pendingUpdate().has_value());

    shown.clear();
    button.click();
    EXPECT_EQ(shown, QStringList{u"question|Update Available"_s});
}

TEST_F(UpdateFlowTest, InteractiveChecksReportTheOtherOutcomesAutomaticOnesStayQuiet)
{
    struct Row
    {
        const char* case_;
        QByteArray body;
        QString message; // a prefix
    };
    // Each body is checked twice: the automatic check must add nothing, the interactive one
    // exactly one message.
    for (const Row& row :
         {Row{"same version", peer.manifest(u"0.1.2"_s),
              u"information|Check for Updates|You're up to date"_s},
          Row{"unreadable", "not json",
              u"warning|Check for Updates|The update information could not be read."_s}}) {
        SCOPED_TRACE(row.case_);
        peer.body = row.body;
        shown.clear();
        ASSERT_TRUE(check(false));
        EXPECT_TRUE(shown.isEmpty());
        ASSERT_TRUE(check(true));
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown.front().startsWith(row.message)) << shown.front().toStdString();
        EXPECT_TRUE(button.isHidden());
        EXPECT_FALSE(flow.pendingUpdate().has_value());
    }

    // The settings still hold the address stored in SetUp, so the check now goes to a port where
    // nobody listens.
    peer.server_.close();
    shown.clear();
    ASSERT_TRUE(check(true));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.front().startsWith(
        u"warning|Check for Updates|Could not reach the update service: "_s));
}

TEST_F(UpdateFlowTest, AutomaticCheckIsClaimedOnlyWhenDue)
{
    settings.setValue(u"general/autoUpdateCheck", u"false"_s);
    flow.maybeCheckForUpdates();
    EXPECT_FALSE(settings.contains(u"general/lastUpdateCheck"));
    settings.remove(u"general/autoUpdateCheck");
    // With the key removed the check is on by default. The test runs no event loop before it
    // looks, so the time is recorded without waiting for a reply.
    flow.maybeCheckForUpdates();
    EXPECT_TRUE(settings.contains(u"general/lastUpdateCheck"));
}

} // namespace
} // namespace ks::desktop
