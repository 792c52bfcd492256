/*
 * Tests how SystemInfo builds its chip, model and core figures from a HardwareFactsSource, and how
 * LinuxHardwareFactsSource reads those facts from a filesystem root. FixedFacts supplies fixed
 * strings and counts so the combining rules can be checked alone. FixtureRoot gives a tree under
 * root.path() that tests fill with write(), and factsOf points a Linux source at that tree with an
 * injected system CPU count. The parser for hardware report text is checked on fixture files and
 * on inline bytes. The last test reads the process-wide shared instance of this machine.
 */
#include "monitoring/SystemInfo.h"
#include "platform/linux/LinuxHardwareFactsSource.h"
#include "support/Fixtures.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// A HardwareFactsSource whose brand and model tests set directly. It reports 4 physical cores, 8
// logical cores and the fallback machine name "Computer".
class FixedFacts final : public HardwareFactsSource {
public:
    QString brand, model;
    QString processorBrand() override { return brand; }
    QString modelName() override { return model; }
    int physicalCores() override { return 4; }
    int logicalCores() override { return 8; }
    QString genericMachineName() override { return QStringLiteral("Computer"); }
};

// Reads a file from the samplers-a fixture folder. A failed open is reported through EXPECT_TRUE,
// but the read still goes ahead.
QByteArray fixtureBytes(const QString& name)
{
    QFile file(testsupport::fixturePath(QStringLiteral("samplers-a/") + name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// The lambda returns the system's CPU count, which defaults to 0. CoreCounts shows it used as the
// logical count when the root has no CPU topology.
LinuxHardwareFactsSource factsOf(const testsupport::FixtureRoot& root, long sysconfCount = 0)
{
    return LinuxHardwareFactsSource(root.path(), [sysconfCount] { return sysconfCount; });
}

} // namespace

TEST(SystemInfo, CombinesModelAndBrand)
{
    FixedFacts facts;
    facts.brand = QStringLiteral("Example Core Processor");
    facts.model = QStringLiteral("Example Book 14");
    const SystemInfo info(facts);
    // With both facts present, cpuModel joins the model and the brand with ", ".
    EXPECT_EQ(info.cpuModel, QStringLiteral("Example Book 14, Example Core Processor"));
    EXPECT_EQ(info.machineModel, QStringLiteral("Example Book 14"));
    EXPECT_EQ(info.chipName, QStringLiteral("Example Core Processor"));
    EXPECT_EQ(info.physicalCores, 4);
    EXPECT_EQ(info.logicalCores, 8);

    // Clearing the model checks the fallbacks: cpuModel becomes just the chip name, and
    // machineModel becomes the generic name.
    facts.model.clear();
    const SystemInfo anonymous(facts);
    EXPECT_EQ(anonymous.cpuModel, anonymous.chipName);
    EXPECT_EQ(anonymous.machineModel, QStringLiteral("Computer"));
}

TEST(SystemInfo, HardwareReportModelName)
{
    EXPECT_EQ(SystemInfo::modelName(fixtureBytes(QStringLiteral("hardware_report.txt"))),
              QStringLiteral("Example Book Pro"));
    EXPECT_EQ(SystemInfo::modelName(fixtureBytes(QStringLiteral("hardware_report_without_model.txt"))), QString());
    // A second marker on the same line is dropped from the text, but the spaces around it stay, so
    // A and B end up two spaces apart.
    EXPECT_EQ(SystemInfo::modelName("Model Name: A Model Name: B\n"), QStringLiteral("A  B"));
    // The first marker's value here is only a tab, and it yields an empty result even though a
    // later line names a model.
    EXPECT_EQ(SystemInfo::modelName("x\nModel Name:\t\n Model Name: Second\n"), QString()); // the first line decides
    // Valid UTF-8 is decoded, and the trailing space and carriage return before the newline stay
    // in the result.
    EXPECT_EQ(SystemInfo::modelName("Model Name: Caf\xc3\xa9 \r\n"), QStringLiteral("Caf\u00e9 \r"));
    EXPECT_EQ(SystemInfo::modelName("Model Name: Bad \xff\xfe bytes\n"), QString()); // not UTF-8
}

TEST(LinuxHardwareFactsSource, LaptopFixture)
{
    // The laptop fixture yields 2 physical and 4 logical cores while factsOf's count is 0, so both
    // figures come from the fixture's files.
    testsupport::FixtureRoot root(QStringLiteral("samplers-a/laptop"));
    auto facts = factsOf(root);
    const SystemInfo info(facts);
    EXPECT_EQ(info.chipName, QStringLiteral("Example Core Processor 4-Core @ 2.40GHz"));
    EXPECT_EQ(info.machineModel, QStringLiteral("Example Book 14 Gen 3"));
    EXPECT_EQ(info.cpuModel, QStringLiteral("Example Book 14 Gen 3, Example Core Processor 4-Core @ 2.40GHz"));
    EXPECT_EQ(info.physicalCores, 2);
    EXPECT_EQ(info.logicalCores, 4);
}

TEST(LinuxHardwareFactsSource, PlaceholderModelsFallBackToTheDeviceTree)
{
    testsupport::FixtureRoot root;
    // Each placeholder product name, including one of only whitespace, must yield an empty model
    // while no device-tree model exists.
    for (const char* placeholder : { "To be filled by O.E.M.\n", "System Product Name\n", "Default string\n", "  \n" }) {
        root.write(QStringLiteral("sys/class/dmi/id/product_name"), placeholder);
        EXPECT_EQ(factsOf(root).modelName(), QString()) << placeholder;
    }
    // The explicit length of 30 keeps the trailing NUL in the bytes: 29 characters plus the NUL.
    // The expected model shows that the NUL is stripped.
    root.write(QStringLiteral("sys/firmware/devicetree/base/model"), QByteArray("Example Board Model B Rev 1.4\0", 30));
    EXPECT_EQ(factsOf(root).modelName(), QStringLiteral("Example Board Model B Rev 1.4"));
    // Placeholder matching ignores case.
    EXPECT_TRUE(LinuxHardwareFactsSource::isPlaceholderModel(QStringLiteral("to be FILLED by o.e.m.")));
    EXPECT_FALSE(LinuxHardwareFactsSource::isPlaceholderModel(QStringLiteral("Example Book")));
}

TEST(LinuxHardwareFactsSource, ProcessorBrandFallbacksAndGarbage)
{
    testsupport::FixtureRoot root;
    // Without a cpuinfo file the brand is empty.
    EXPECT_EQ(factsOf(root).processorBrand(), QString()); // no cpuinfo
    // The capitalised "Processor" key supplies the brand here, while the lowercase "processor"
    // line holding an index does not.
    root.write(QStringLiteral("proc/cpuinfo"), "processor\t: 0\nBogoMIPS\t: 48.00\nProcessor\t: Example v7 Processor rev 4\n");
    EXPECT_EQ(factsOf(root).processorBrand(), QStringLiteral("Example v7 Processor rev 4"));
    // An empty "model name" value is skipped in favour of the next non-empty one.
    root.write(QStringLiteral("proc/cpuinfo"), "model name\t:\nmodel name\t: Second Line Brand\n");
    EXPECT_EQ(factsOf(root).processorBrand(), QStringLiteral("Second Line Brand"));
    // Ten bytes that start with three control bytes must not produce a brand.
    root.write(QStringLiteral("proc/cpuinfo"), QByteArray("\x00\x01\x02garbage", 10));
    EXPECT_EQ(factsOf(root).processorBrand(), QString());
}

TEST(LinuxHardwareFactsSource, CoreCounts)
{
    // A list mixes ranges and single numbers and may end in a newline.
    EXPECT_EQ(LinuxHardwareFactsSource::parseCpuList("0-3,8,10-11\n"), (QList<int> { 0, 1, 2, 3, 8, 10, 11 }));
    EXPECT_EQ(LinuxHardwareFactsSource::parseCpuList("0\n"), (QList<int> { 0 }));
    // A descending range, an oversized range and text that isn't numeric all yield no list.
    EXPECT_FALSE(LinuxHardwareFactsSource::parseCpuList("3-1"));
    EXPECT_FALSE(LinuxHardwareFactsSource::parseCpuList("0-99999999"));
    EXPECT_FALSE(LinuxHardwareFactsSource::parseCpuList("zero"));

    testsupport::FixtureRoot root;
    // No topology at all: physical cores unreadable, logical from the system count.
    EXPECT_EQ(factsOf(root, 6).physicalCores(), 0);
    EXPECT_EQ(factsOf(root, 6).logicalCores(), 6);
    // A negative system count is reported as 0 logical cores.
    EXPECT_EQ(factsOf(root, -1).logicalCores(), 0);

    // Two clusters that number their cores alike; cpu3 is offline.
    const auto core = [&](int cpu, int cluster, int id) {
        // Each CPU gets a package id, a cluster id and a core id under its own cpuN topology
        // folder.
        const QString base = QStringLiteral("sys/devices/system/cpu/cpu%1/topology/").arg(cpu);
        root.write(base + QStringLiteral("physical_package_id"), "0\n");
        root.write(base + QStringLiteral("cluster_id"), QByteArray::number(cluster) + '\n');
        root.write(base + QStringLiteral("core_id"), QByteArray::number(id) + '\n');
    };
    // Core ids 0 and 1 repeat in clusters 0 and 1. The physical counts of 3 and 4 below only hold
    // if the cluster id is part of what makes a core distinct.
    core(0, 0, 0);
    core(1, 0, 1);
    core(2, 1, 0);
    core(3, 1, 1);
    root.write(QStringLiteral("sys/devices/system/cpu/online"), "0-2\n");
    // With cpu3 offline, only CPUs 0 to 2 count, which gives 3 physical and 3 logical cores.
    EXPECT_EQ(factsOf(root).physicalCores(), 3);
    EXPECT_EQ(factsOf(root).logicalCores(), 3);
    root.write(QStringLiteral("sys/devices/system/cpu/online"), "garbage\n");
    EXPECT_EQ(factsOf(root).physicalCores(), 4); // every cpuN folder then
}

TEST(SystemInfo, SharedFactsOfThisMachine)
{
    // shared() must return the same object on each call. Its logical count must be positive and at
    // least the physical count, and its machine model must not be empty.
    const SystemInfo& shared = SystemInfo::shared();
    EXPECT_EQ(&shared, &SystemInfo::shared());
    EXPECT_GT(shared.logicalCores, 0);
    EXPECT_GE(shared.logicalCores, shared.physicalCores);
    EXPECT_FALSE(shared.machineModel.isEmpty());
}
