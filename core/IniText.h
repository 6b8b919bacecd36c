#pragma once

// Texts of the settings file as QSettings reads them.

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

// Stands for "the key is absent" when a text is read: an empty text is a
// stored value of its own.
inline const QString kIniKeyAbsent = QStringLiteral("QorKeyAbsent");

// A stored text, or defaultValue when the key is absent. A value that
// QSettings took for a list (an unquoted "a,b" from another writer) is
// joined back into its text.
inline QString readIniText(const QSettings& ini, const QString& key, const QString& defaultValue = kIniKeyAbsent)
{
    const QVariant v = ini.value(key, defaultValue);
    if (v.metaType().id() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}
