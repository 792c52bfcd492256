/*
 * Runs TelemetryService against a local scripted HTTP server. Each track() call posts one JSON
 * event to the telemetry action, built from the injected Facts callbacks, but only when the
 * enabled callback returns true at that moment. The fixture's callback counts its reads and
 * records the thread it ran on. settled() waits until the service has no WebServiceRequest
 * children left, which is how these cases learn that every request has ended, whether answered,
 * refused or timed out.
 */
#include "services/TelemetryService.h"
#include "services/WebServiceRequest.h"
#include "support/LocalHttpServer.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

using testsupport::LocalHttpServer;
using testsupport::ScriptedResponse;

class TelemetryServiceTest : public ::testing::Test {
protected:
    LocalHttpServer server;
    QNetworkAccessManager network;
    std::atomic<bool> enabled {true};
    std::atomic<int> enabledReads {0};
    std::atomic<QThread*> readOn {nullptr};

    // Fixed facts let a posted body be compared member for member.
    static TelemetryService::Facts facts()
    {
        TelemetryService::Facts facts;
        facts.installId = [] { return QStringLiteral("0d9a3c52-7f3e-4d8e-b1a4-6c2e5f9b8a71"); };
        facts.appVersion = [] { return QStringLiteral("2.0.1"); };
        facts.osVersion = [] { return QStringLiteral("Test OS 12, kernel 6.1.0"); };
        facts.hardwareModel = [] { return QStringLiteral("TestBoard1,1"); };
        return facts;
    }

    // Requests time out after timeoutMs. The failure case passes 150 so that its hanging response
    // ends quickly.
    std::unique_ptr<TelemetryService> make(const QString& base, int timeoutMs = 2000)
    {
        return std::make_unique<TelemetryService>(
            network, base,
            [this] {
                ++enabledReads;
                readOn = QThread::currentThread();
                return enabled.load();
            },
            facts(), timeoutMs);
    }

    static bool settled(const TelemetryService& service)
    {
        // waitUntil polls the condition and reports whether it became true before giving up.
        return LocalHttpServer::waitUntil([&service] { return service.findChildren<WebServiceRequest*>().isEmpty(); });
    }
};

TEST_F(TelemetryServiceTest, EventBodyCarriesTheInstallationAndMachine)
{
    server.setDefaultResponse(ScriptedResponse::json(200, QByteArray("{}")));
    auto service = make(server.baseAddress());
    service->track("app_launch");
    service->track("client_cache_hit", QJsonObject {{"request_type", "cpu"}, {"target", "Dock"},
                                                    {"nested", QJsonObject {{"list", QJsonArray {1, true, "x"}}}}});
    ASSERT_TRUE(server.waitForRequests(2));

    QHash<QString, QJsonObject> bodies;
    for (const auto& request : server.requests()) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.target, "/api/?action=telemetry.event");
        EXPECT_EQ(request.header("content-type"), "application/json");
        bodies.insert(request.json().value("event_name").toString(), request.json());
    }
    // The body always carries the five fact members, the OS text under "macos_version" and the
    // model under "machine_model". "payload" is an empty object when track gets none.
    EXPECT_EQ(bodies.value("app_launch"), (QJsonObject {
                                              {"event_name", "app_launch"},
                                              {"install_id", "0d9a3c52-7f3e-4d8e-b1a4-6c2e5f9b8a71"},
                                              {"app_version", "2.0.1"},
                                              {"macos_version", "Test OS 12, kernel 6.1.0"},
                                              {"machine_model", "TestBoard1,1"},
                                              {"payload", QJsonObject {}},
                                          }));
    // A nested payload of objects, arrays, numbers and Booleans is posted unchanged.
    EXPECT_EQ(bodies.value("client_cache_hit").value("payload").toObject(),
              (QJsonObject {{"request_type", "cpu"}, {"target", "Dock"},
                            {"nested", QJsonObject {{"list", QJsonArray {1, true, "x"}}}}}));
}

TEST_F(TelemetryServiceTest, DisabledEventsAreDroppedNotQueued)
{
    auto service = make(server.baseAddress());
    enabled = false;
    service->track("first_launch");
    service->track("app_launch");
    // A disabled event creates no request at all, and nothing is kept to send later.
    EXPECT_TRUE(service->findChildren<WebServiceRequest*>().isEmpty());

    enabled = true;
    service->track("app_active");
    ASSERT_TRUE(server.waitForRequests(1));
    ASSERT_TRUE(settled(*service));
    ASSERT_EQ(server.requestCount(), 1);
    EXPECT_EQ(server.requests().first().json().value("event_name"), "app_active");
    // One read for each of the three calls shows the preference is consulted every time rather
    // than cached.
    EXPECT_EQ(enabledReads.load(), 3) << "the preference is read at every call";
}

TEST_F(TelemetryServiceTest, FailuresAreSilentAndNeverRepeated)
{
    auto service = make(server.baseAddress(), 150);
    // Scripted in order: a response that never comes (ended by the 150 ms time-out), a 500 with a
    // non-JSON body, and a dropped connection.
    server.enqueue(ScriptedResponse::hanging());
    server.enqueue(ScriptedResponse::json(500, QByteArray("<html>oops</html>")));
    server.enqueue(ScriptedResponse::dropped());
    service->track("one");
    service->track("two");
    service->track("three");
    ASSERT_TRUE(server.waitForRequests(3));
    ASSERT_TRUE(settled(*service)) << "every request ends, the hanging one by its time-out";

    // A port with nothing listening refuses the connection, and the request still ends without
    // being retried.
    auto refused = make(QStringLiteral("http://127.0.0.1:%1").arg(LocalHttpServer::unusedPort()));
    refused->track("offline");
    EXPECT_TRUE(settled(*refused));

    // An empty base and a plain-http base that is not loopback give no action URL, so no request
    // is ever created.
    for (const QString& base : {QString(), QStringLiteral("http://192.0.2.1")}) {
        auto unconfigured = make(base);
        unconfigured->track("nowhere");
        EXPECT_TRUE(unconfigured->findChildren<WebServiceRequest*>().isEmpty());
    }
    // Still three: none of the failures was sent a second time.
    EXPECT_EQ(server.requestCount(), 3);
}

TEST_F(TelemetryServiceTest, TrackFromAnotherThreadSendsOnTheServicesThread)
{
    auto service = make(server.baseAddress());
    // track is called from a worker thread. The request is still made, and the preference is read,
    // on the thread the service belongs to.
    QThread* worker = QThread::create([&service] { service->track("from_worker", QJsonObject {{"n", 1}}); });
    worker->start();
    worker->wait();
    delete worker;
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(server.requests().first().json().value("payload").toObject(), (QJsonObject {{"n", 1}}));
    EXPECT_EQ(readOn.load(), service->thread()) << "the preference is read where it lives";
    ASSERT_TRUE(settled(*service));
}
