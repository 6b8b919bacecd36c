// Several processes share the hive files: their changes made at the same time
// must all arrive. And threads of one process share the layer.

#include "RegistryTestUtil.h"

#include "platform/RegistryStore.h"
#include "support/TestEnvironment.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

using namespace regtest;

namespace {

// Four writers of 50 values each, so 200 names are expected under Software\Race.
const int kWriters = 4;
const int kValuesEach = 50;

TEST(RegistryConcurrency, ProcessesWritingAtOnceLoseNoValue)
{
    qortest::ScopedTestEnvironment env;
    // Each child gets a name prefix w<n>_, a value count and the path of a start file. The start
    // file is written only after every child has started, so their writes overlap.
    const QString writer = QStringLiteral(QOR_TEST_BINARY_DIR "/qor_registry_writer");
    const QString startFile = env.path() + QStringLiteral("/go");
    std::vector<std::unique_ptr<QProcess>> children;
    for (int w = 0; w < kWriters; ++w) {
        auto child = std::make_unique<QProcess>();
        child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child->start(writer, {QStringLiteral("w%1_").arg(w), QString::number(kValuesEach), startFile});
        ASSERT_TRUE(child->waitForStarted(10000)) << writer.toStdString();
        children.push_back(std::move(child));
    }
    ASSERT_TRUE(qortest::writeFile(startFile, "go"));
    for (auto& child : children) {
        ASSERT_TRUE(child->waitForFinished(60000));
        EXPECT_EQ(child->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child->exitCode(), 0);
    }

    // Discards this process's cached view, so the reads below see what the children left in the
    // hive files.
    platform::RegistryStore::instance().dropCache();
    const QStringList names = valueNames(HKEY_CURRENT_USER, QStringLiteral("Software\\Race"));
    EXPECT_EQ(names.size(), kWriters * kValuesEach);
    for (int w = 0; w < kWriters; ++w) {
        for (int i = 0; i < kValuesEach; ++i) {
            DWORD type = 0;
            QByteArray data;
            const QString name = QStringLiteral("w%1_%2").arg(w).arg(i);
            ASSERT_EQ(get(HKEY_CURRENT_USER, QStringLiteral("Software\\Race"), name, &type, &data), ERROR_SUCCESS)
                << name.toStdString();
            // Value w1_7, for example, must hold the DWORD 7 its writer stored.
            EXPECT_EQ(data, dword(quint32(i)));
        }
    }
}

TEST(RegistryConcurrency, ThreadsWritingAtOnceLoseNoValue)
{
    qortest::ScopedTestEnvironment env;
    std::vector<std::thread> threads;
    std::vector<LONG> failures(kWriters, ERROR_SUCCESS);
    for (int t = 0; t < kWriters; ++t) {
        // Each thread writes 25 values spread over K0, K1 and K2 by i % 3. It lists
        // Software\Threads between writes, so reads and writes of the shared layer interleave.
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < 25; ++i) {
                const LONG rc = put(HKEY_CURRENT_USER, QStringLiteral("Software\\Threads\\K%1").arg(i % 3),
                                    QStringLiteral("t%1_%2").arg(t).arg(i), REG_DWORD, dword(quint32(i)));
                // Only the last failing code per thread is kept; any one of them fails the check
                // after the joins.
                if (rc != ERROR_SUCCESS)
                    failures[size_t(t)] = rc;
                (void)subkeys(HKEY_CURRENT_USER, QStringLiteral("Software\\Threads"));
            }
        });
    }
    for (std::thread& th : threads)
        th.join();
    for (LONG rc : failures)
        EXPECT_EQ(rc, ERROR_SUCCESS);
    int total = 0;
    for (int k = 0; k < 3; ++k)
        total += valueNames(HKEY_CURRENT_USER, QStringLiteral("Software\\Threads\\K%1").arg(k)).size();
    // Names t<t>_<i> are unique, so four threads times 25 values give 100 across the three keys.
    EXPECT_EQ(total, kWriters * 25);
}

}  // namespace
