// The listing of a key's values and of every key below it.

#include "engine/RegistryValues.h"

#include "platform/Registry.h"
#include "platform/RegistryStore.h"
#include "platform/WinError.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

QStringList listed(const QList<regvalues::Value>& values)
{
    QStringList out;
    for (const regvalues::Value& v : values)
        out << v.subKey + '|' + v.name + '|' + v.listed;
    return out;
}

// A key name longer than the registry allows, beside a key with a value:
// the hive is not read whole (the long key is left out and the file never
// rewritten), and the value beside it is still listed for the cleaners.
TEST(RegistryValues, AKeyNameTooLongHidesNoSiblingAndTheHiveKeepsItsBytes)
{
    qortest::ScopedTestEnvironment env;
    const QByteArray hive =
        "Windows Registry Editor Version 5.00\n\n"
        "[HKEY_CURRENT_USER\\Software\\" +
        QByteArray(300, 'a') +
        "]\n\"v\"=\"long\"\n\n"
        "[HKEY_CURRENT_USER\\Software\\b]\n\"v\"=\"x\"\n";
    ASSERT_TRUE(qortest::writeFile(platform::hkcuHivePath(), hive));

    EXPECT_EQ(listed(regvalues::allValues(win::HKEY_CURRENT_USER, QStringLiteral("Software"))),
              QStringList{"Software\\b|v|b/v"});
    EXPECT_FALSE(regvalues::emptyValue(win::HKEY_CURRENT_USER, QStringLiteral("Software\\b"), QStringLiteral("v")));
    EXPECT_EQ(qortest::readFile(platform::hkcuHivePath()), hive);
}

// Keys nested as deep as the registry allows, each with a value: every
// level listed, in the facade's order.
TEST(RegistryValues, EveryLevelOfTheDeepestPathIsListed)
{
    qortest::ScopedTestEnvironment env;
    QByteArray hive = "Windows Registry Editor Version 5.00\n\n";
    QByteArray path = "HKEY_CURRENT_USER\\Software";
    for (int level = 1; level < 512; ++level) {
        path += "\\k";
        hive += "[" + path + "]\n\"v\"=dword:00000001\n\n";
    }
    ASSERT_TRUE(qortest::writeFile(platform::hkcuHivePath(), hive));
    const QList<regvalues::Value> values = regvalues::allValues(win::HKEY_CURRENT_USER, QStringLiteral("Software"));
    ASSERT_EQ(values.size(), 511);
    // "/" sorts before "v": the deepest value comes first.
    EXPECT_EQ(values.first().listed, QStringLiteral("k/").repeated(511) + QStringLiteral("v"));
    EXPECT_EQ(values.last().listed, QStringLiteral("k/v"));
}

}  // namespace
