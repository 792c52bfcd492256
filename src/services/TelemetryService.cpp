/*
 * Sends usage events to the telemetry action of the web service. track moves itself onto the
 * object's thread and checks the user's preference there. It then hands the event to send, which
 * builds the JSON body from the Facts callables and posts it with a completion that does nothing.
 * The shared instance uses the shared network manager, the configured base address and the
 * analytics setting.
 */
#include "services/TelemetryService.h"

#include "monitoring/SystemInfo.h"
#include "services/InstallationIdentifier.h"
#include "settings/AppSettings.h"
#include "services/ServiceEndpoint.h"
#include "services/ServiceEnvironment.h"
#include "services/WebServiceRequest.h"

#include <QJsonDocument>
#include <QThread>

TelemetryService::Facts TelemetryService::Facts::system()
{
    Facts facts;
    // Each fact is a callable that is called anew at every send; only the system's version text is
    // cached, in the static below, after its first call.
    facts.installId = [] { return InstallationIdentifier::shared().value(); };
    facts.appVersion = [] { return ServiceEnvironment::appVersion(); };
    facts.osVersion = [] {
        static const QString text = ServiceEnvironment::osVersionText();
        return text;
    };
    // The machine's model: on Linux the firmware's product name, the same
    // source as the hardware facts.
    facts.hardwareModel = [] { return SystemInfo::shared().machineModel; };
    return facts;
}

TelemetryService& TelemetryService::shared()
{
    // The instance is never deleted, so it outlives any request still running when the program
    // exits.
    static auto* service = new TelemetryService(
        WebServiceRequest::sharedNetwork(), ServiceEndpoint::configuredBaseAddress(),
        [] { return AppSettings::shared().analyticsEnabled.get(); },
        Facts::system());
    return *service;
}

TelemetryService::TelemetryService(QNetworkAccessManager& network, QString baseAddress,
                                   std::function<bool()> isEnabled, Facts facts, int timeoutMs, QObject* parent)
    : QObject(parent),
      m_network(network),
      m_baseAddress(std::move(baseAddress)),
      m_isEnabled(std::move(isEnabled)),
      m_facts(std::move(facts)),
      m_timeoutMs(timeoutMs)
{
}

void TelemetryService::track(const QString& event, const QJsonObject& payload)
{
    if (QThread::currentThread() != thread()) {
        // The preference lives on this object's (the main) thread: read it there.
        QMetaObject::invokeMethod(this, [this, event, payload] { track(event, payload); }, Qt::QueuedConnection);
        return;
    }
    // An empty isEnabled callable counts as disabled.
    if (!m_isEnabled || !m_isEnabled())
        return;
    // Still returns at once: the request runs on its own.
    send(event, payload);
}

void TelemetryService::send(const QString& event, const QJsonObject& payload)
{
    // An unusable base address, an empty one included, drops the event without making any request.
    const auto url = ServiceEndpoint::actionUrl(m_baseAddress, QStringLiteral("telemetry.event"));
    if (!url)
        return;

    const QJsonObject body {
        {QStringLiteral("event_name"), event},
        {QStringLiteral("install_id"), m_facts.installId()},
        {QStringLiteral("app_version"), m_facts.appVersion()},
        {QStringLiteral("macos_version"), m_facts.osVersion()},
        {QStringLiteral("machine_model"), m_facts.hardwareModel()},
        {QStringLiteral("payload"), payload},
    };
    // The completion ignores the reply; the request is parented to this service, so it is deleted
    // at the latest along with the service.
    WebServiceRequest::post(m_network, *url, QJsonDocument(body).toJson(QJsonDocument::Compact), m_timeoutMs, this,
                            [](const WebServiceReply&) {});
}
