/*
 * Resolves the web service's base address from the environment or the build setting. It turns that
 * address into the address of one action, rejecting any base that is neither an absolute https
 * address nor an http address on a loopback host.
 */
#include "services/ServiceEndpoint.h"

#include <QHostAddress>

#ifndef CORVANTA_SERVICE_URL
// An empty build setting leaves the service without an address unless the environment gives one;
// actionUrl then answers none.
#define CORVANTA_SERVICE_URL ""
#endif

namespace ServiceEndpoint {

namespace {
constexpr const char* kEnvironmentVariable = "CORVANTA_SERVICE_URL";
}

QString configuredBaseAddress()
{
    // The variable is checked for presence, not content, so an empty variable still takes
    // precedence over the build setting.
    if (qEnvironmentVariableIsSet(kEnvironmentVariable))
        return qEnvironmentVariable(kEnvironmentVariable);
    return QString::fromUtf8(CORVANTA_SERVICE_URL);
}

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // setAddress fails for any host name other than an address, so a name such as "box.local" is
    // never taken as loopback.
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

std::optional<QUrl> actionUrl(const QString& baseAddress, const QString& action)
{
    QString base = baseAddress.trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    if (base.isEmpty())
        return std::nullopt;

    const QUrl baseUrl(base, QUrl::StrictMode);
    if (!baseUrl.isValid() || baseUrl.isRelative() || baseUrl.host().isEmpty() || baseUrl.hasQuery()
        || baseUrl.hasFragment())
        return std::nullopt;

    const QString scheme = baseUrl.scheme().toLower();
    const bool allowed = scheme == QLatin1String("https")
        || (scheme == QLatin1String("http") && isLoopbackHost(baseUrl.host()));
    if (!allowed)
        return std::nullopt;

    // The action is joined as plain text, so the result is checked again in case the action made
    // it invalid.
    QUrl url(base + QLatin1String("/api/?action=") + action, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

} // namespace ServiceEndpoint
