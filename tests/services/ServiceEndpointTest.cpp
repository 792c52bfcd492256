/*
 * Checks how a configured base address becomes an action URL and where that base comes from. It
 * also covers the installation identifier kept in the app's data folder and the machine facts
 * gathered for the web service. The identifier cases run inside fixture folders, so each starts
 * from an empty or hand-written install_id file.
 */
#include "services/InstallationIdentifier.h"
#include "services/ServiceEndpoint.h"
#include "services/ServiceEnvironment.h"
#include "support/Fixtures.h"

#include <QCoreApplication>
#include <QFile>
#include <QUuid>
#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(ServiceEndpointTest, HttpsOrLoopbackOnly)
{
    struct Case {
        const char* base;
        const char* expected; // null: no usable address
    };
    const std::vector<Case> cases {
        {"https://svc.example.com", "https://svc.example.com/api/?action=ai.usage"},
        {"https://svc.example.com/", "https://svc.example.com/api/?action=ai.usage"},
        {"https://svc.example.com:8443/corvanta", "https://svc.example.com:8443/corvanta/api/?action=ai.usage"},
        {"HTTPS://svc.example.com", "https://svc.example.com/api/?action=ai.usage"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/api/?action=ai.usage"},
        {"http://127.8.9.10", "http://127.8.9.10/api/?action=ai.usage"},
        {"http://[::1]:9000", "http://[::1]:9000/api/?action=ai.usage"},
        {"http://localhost:3000", "http://localhost:3000/api/?action=ai.usage"},
        {"http://LocalHost", "http://localhost/api/?action=ai.usage"},
        {"", nullptr},
        {"   ", nullptr},
        {"http://svc.example.com", nullptr},
        {"http://10.0.0.5", nullptr},
        {"http://128.0.0.1", nullptr},
        {"http://localhost.example.com", nullptr},
        {"http://127.0.0.1.example.com", nullptr},
        {"ftp://127.0.0.1", nullptr},
        {"https://", nullptr},
        {"svc.example.com", nullptr},
        {"/api", nullptr},
        {"https://svc.example.com/?x=1", nullptr},
        {"https://svc.example.com/#top", nullptr},
        {"https://svc example.com", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        const auto url = ServiceEndpoint::actionUrl(QString::fromUtf8(c.base), QStringLiteral("ai.usage"));
        if (c.expected) {
            ASSERT_TRUE(url);
            EXPECT_EQ(url->toString(), QString::fromUtf8(c.expected));
        } else {
            // gtest builds the streamed message only when the check fails, and that is only when
            // url holds a value, so the dereference runs only then.
            EXPECT_FALSE(url) << url->toString().toStdString();
        }
    }
}

TEST(ServiceEndpointTest, EnvironmentOverridesTheBuildSetting)
{
    // The variable's prior state is saved so it can be put back. If it was unset before, the
    // qunsetenv below already restores that.
    const QByteArray old = qgetenv("CORVANTA_SERVICE_URL");
    const bool wasSet = qEnvironmentVariableIsSet("CORVANTA_SERVICE_URL");

    qputenv("CORVANTA_SERVICE_URL", "https://override.example.com");
    EXPECT_EQ(ServiceEndpoint::configuredBaseAddress(), "https://override.example.com");
    // Set but empty still wins over the build setting. Only an unset variable falls back to the
    // compiled-in value.
    qputenv("CORVANTA_SERVICE_URL", "");
    EXPECT_EQ(ServiceEndpoint::configuredBaseAddress(), "") << "set but empty turns the service off";
    qunsetenv("CORVANTA_SERVICE_URL");
    EXPECT_EQ(ServiceEndpoint::configuredBaseAddress(), QString::fromUtf8(CORVANTA_SERVICE_URL));

    if (wasSet)
        qputenv("CORVANTA_SERVICE_URL", old);
}

TEST(InstallationIdentifierTest, MadeOnceKeptPrivateAndReusedAcrossRuns)
{
    testsupport::FixtureRoot folder;
    // The data folder does not exist yet inside the fixture root, so the first
    // InstallationIdentifier has to create the path as well as the file.
    const QString dataFolder = folder.filePath("data/com.corvanta.app");

    InstallationIdentifier first(dataFolder);
    const QString value = first.value();
    EXPECT_FALSE(QUuid::fromString(value).isNull());
    EXPECT_EQ(first.value(), value);

    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(first.filePath()).constData(), &info), 0);
    // The identifier file is readable and writable by the owner only: 0600 after masking the
    // permission bits.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    InstallationIdentifier nextLaunch(dataFolder);
    EXPECT_EQ(nextLaunch.value(), value);

    // Hidden files are listed too, so any temporary file used while writing would show up here
    // next to install_id.
    EXPECT_EQ(QDir(dataFolder).entryList(QDir::Files | QDir::Hidden), QStringList {"install_id"})
        << "no temporary file is left behind";
}

TEST(InstallationIdentifierTest, UnreadableIdentifierIsReplaced)
{
    testsupport::FixtureRoot folder;
    // Content that is not a UUID is replaced by a new identifier, and a later instance reads that
    // new one back.
    folder.write("install_id", "not-a-uuid\n");
    InstallationIdentifier identifier(folder.path());
    const QString value = identifier.value();
    EXPECT_FALSE(QUuid::fromString(value).isNull());
    EXPECT_EQ(InstallationIdentifier(folder.path()).value(), value);

    testsupport::FixtureRoot kept;
    kept.write("install_id", "{6E1C0A2B-3D4F-4A5B-8C6D-7E8F9A0B1C2D}\n");
    // A valid UUID is kept, even in braces and upper case, but is returned in lower case without
    // braces.
    EXPECT_EQ(InstallationIdentifier(kept.path()).value(), "6e1c0a2b-3d4f-4a5b-8c6d-7e8f9a0b1c2d");
}

TEST(ServiceEnvironmentTest, RunningSystemFacts)
{
    EXPECT_GT(ServiceEnvironment::physicalMemoryBytes(), 0.0);
    // The OS text always includes ", kernel " followed by the kernel version, as the telemetry
    // facts expect.
    EXPECT_TRUE(ServiceEnvironment::osVersionText().contains(QLatin1String(", kernel ")));
}

TEST(ServiceEnvironmentTest, AppVersionFallsBackToUnknown)
{
    const QString old = QCoreApplication::applicationVersion();
    // An empty application version reads as "unknown". The old version is restored at the end
    // because QCoreApplication state is shared by every test in the process.
    QCoreApplication::setApplicationVersion(QString());
    EXPECT_EQ(ServiceEnvironment::appVersion(), "unknown");
    QCoreApplication::setApplicationVersion("3.1.4");
    EXPECT_EQ(ServiceEnvironment::appVersion(), "3.1.4");
    QCoreApplication::setApplicationVersion(old);
}
