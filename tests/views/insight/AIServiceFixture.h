/*
 * Builds, for the insight view tests, an explanation client, an allowance store and a telemetry
 * service that all send their requests to one local HTTP server, plus a monitor taken from a
 * started harness. Members are built in declaration order, so the server and network exist before
 * the store and telemetry that take them. The constructor body runs after every member is built,
 * and only then wires the client to their addresses. Helpers build canned answer bodies, give the
 * insight window its dependencies and pick out the explanation requests the server recorded.
 */
#pragma once

#include "monitoring/MonitorHarness.h"
#include "services/AIExplainerService.h"
#include "services/AIQuotaStore.h"
#include "services/TelemetryService.h"
#include "support/FakeClock.h"
#include "support/LocalHttpServer.h"
#include "views/insight/AIInsightViewModel.h"

#include <QJsonArray>
#include <QNetworkAccessManager>

// A real explanation client and allowance store talking to a local server,
// and a monitor on fake samplers.
struct AIServiceFixture {
    AIServiceFixture()
    {
        // Telemetry events get an empty 204 reply.
        server.setRoute("/api/?action=telemetry.event", testsupport::ScriptedResponse::json(204, QByteArray()));
        AIExplainerService::Dependencies deps;
        deps.network = &network;
        deps.baseAddress = server.baseAddress();
        deps.quotaStore = &quotaStore;
        deps.telemetry = &telemetry;
        deps.installId = [] { return QStringLiteral("install"); };
        deps.appVersion = [] { return QStringLiteral("1.0"); };
        deps.machineModel = [] { return QStringLiteral("Test Machine"); };
        deps.chipName = [] { return QStringLiteral("Test CPU"); };
        // 16 × 1073741824 gives 17179869184 bytes, that is 16 GiB.
        deps.physicalMemoryBytes = [] { return 16.0 * 1073741824.0; };
        // Whatever span is asked for, no CPU average is known.
        deps.averageCPU = [](qint64) { return std::optional<double>(); };
        deps.timeoutMs = 3000;
        explainer = std::make_unique<AIExplainerService>(std::move(deps));
    }

    static TelemetryService::Facts facts()
    {
        TelemetryService::Facts facts;
        facts.installId = [] { return QStringLiteral("install"); };
        facts.appVersion = [] { return QStringLiteral("1.0"); };
        facts.osVersion = [] { return QStringLiteral("Test OS"); };
        facts.hardwareModel = [] { return QStringLiteral("Board"); };
        return facts;
    }

    // A successful explanation reply; by default it has two paragraphs split by a blank line,
    // warning severity and an allowance of 3 used out of 20.
    static QJsonObject answer(const char* summary, const char* detailed = "Para one.\n\nPara two.",
                              const char* severity = "warning", int used = 3, int limit = 20)
    {
        return QJsonObject {
            { "ok", true },
            { "severity", severity },
            { "summary", summary },
            { "detailed", detailed },
            { "ai_usage", QJsonObject { { "used", used }, { "limit", limit } } },
        };
    }

    // What the insight window needs, on this fixture's client and store and a
    // test machine up for the given time; showing the processes does nothing.
    AIInsightViewModel::Dependencies insightDependencies(qint64 uptimeSeconds)
    {
        AIInsightViewModel::Dependencies deps;
        deps.explainer = explainer.get();
        deps.quotaStore = &quotaStore;
        // The uptime is captured by value, so every call reports the same test uptime.
        deps.systemFacts = [uptimeSeconds] {
            AIInsightPresenter::SystemContextFacts facts;
            facts.cpuModel = QStringLiteral("Board, Test CPU");
            facts.uptimeSeconds = uptimeSeconds;
            facts.systemName = QStringLiteral("TestOS");
            return facts;
        };
        deps.showProcesses = [](SystemMonitor&) {};
        return deps;
    }

    QList<testsupport::RecordedRequest> explanations() const
    {
        QList<testsupport::RecordedRequest> found;
        // Only requests whose target names ai.explain are kept, in the order the server recorded
        // them, so telemetry calls drop out.
        for (const auto& request : server.requests()) {
            if (request.target.contains("ai.explain"))
                found.append(request);
        }
        return found;
    }

    testsupport::FakeClock clock { QDateTime::fromString(QStringLiteral("2026-06-15T12:00:00Z"), Qt::ISODate) };
    testsupport::LocalHttpServer server;
    QNetworkAccessManager network;
    AIQuotaStore quotaStore { network, server.baseAddress() };
    TelemetryService telemetry { network, server.baseAddress(), [] { return false; }, facts() };
    std::unique_ptr<AIExplainerService> explainer;
    monitortest::MonitorHarness harness;
    // The harness is declared just above, so it is built before the monitor reference is bound to
    // what start returns.
    SystemMonitor& monitor = harness.start(false);
};
