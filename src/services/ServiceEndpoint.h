#pragma once

#include <QString>
#include <QUrl>
#include <optional>

// Where the web service lives. The base address comes from the build
// setting CORVANTA_SERVICE_URL, overridden by the environment variable of
// the same name when that is set (even to an empty text, which turns the
// service off).
namespace ServiceEndpoint {

// The configured base address, as written.
QString configuredBaseAddress();

// The address of one action: the base address followed by "/api/?action="
// and the action name. None when the base address is empty or not a valid
// absolute address, carries a query or fragment, or is not https — plain
// http is accepted only for loopback hosts (127.0.0.0/8, ::1, localhost).
std::optional<QUrl> actionUrl(const QString& baseAddress, const QString& action);

// Whether a host name is a loopback address.
bool isLoopbackHost(const QString& host);

} // namespace ServiceEndpoint
