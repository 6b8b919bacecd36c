#pragma once

// What the hive reader promises of every text it reads without problems:
// written back and read again, it gives the same tree, again without
// problems. Shared by the hive tests and the fuzz driver.

#include "platform/RegistryHive.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace qortest {

// Where two trees first differ (a path of names and what differs), or a
// null text when they hold the same keys, names, values, types and data.
inline QString registryTreeDifference(const platform::RegistryNode& a, const platform::RegistryNode& b)
{
    std::vector<std::pair<const platform::RegistryNode*, const platform::RegistryNode*>> work{{&a, &b}};
    while (!work.empty()) {
        const auto [x, y] = work.back();
        work.pop_back();
        const QString where = x->name.isEmpty() ? QStringLiteral("(root)") : x->name;
        if (x->name != y->name || x->folded != y->folded)
            return QStringLiteral("key %1 against %2").arg(where, y->name);
        if (x->values.size() != y->values.size())
            return QStringLiteral("%1: %2 values against %3").arg(where).arg(x->values.size()).arg(y->values.size());
        for (size_t i = 0; i < x->values.size(); ++i) {
            const platform::RegistryValue& v = x->values[i];
            const platform::RegistryValue& w = y->values[i];
            if (v.name != w.name || v.folded != w.folded || v.type != w.type || v.data != w.data)
                return QStringLiteral("%1: value %2 (%3, %4) against %5 (%6, %7)")
                    .arg(where, v.name)
                    .arg(v.type)
                    .arg(QString::fromLatin1(v.data.toHex()), w.name)
                    .arg(w.type)
                    .arg(QString::fromLatin1(w.data.toHex()));
        }
        if (x->children.size() != y->children.size())
            return QStringLiteral("%1: %2 subkeys against %3")
                .arg(where)
                .arg(x->children.size())
                .arg(y->children.size());
        for (size_t i = 0; i < x->children.size(); ++i)
            work.emplace_back(&x->children[i], &y->children[i]);
    }
    return QString();
}

// Null when input is read with problems (nothing is promised then) or keeps
// the promise; else what broke it.
inline QString hiveRoundTripFault(const QByteArray& input,
                                  const QString& rootName = QStringLiteral("HKEY_CURRENT_USER"))
{
    QStringList problems;
    const platform::RegistryNode first = platform::RegistryHive::parse(input, rootName, &problems);
    if (!problems.isEmpty())
        return QString();
    const QByteArray written = platform::RegistryHive::serialize(first, rootName);
    const platform::RegistryNode second = platform::RegistryHive::parse(written, rootName, &problems);
    if (!problems.isEmpty())
        return QStringLiteral("the written text reads with problems: ") + problems.join(QStringLiteral("; "));
    const QString difference = registryTreeDifference(first, second);
    if (!difference.isNull())
        return QStringLiteral("read again, the tree differs: ") + difference;
    if (platform::RegistryHive::serialize(second, rootName) != written)
        return QStringLiteral("written again, the text differs");
    return QString();
}

}  // namespace qortest
