#pragma once

// What the application tests share: registry seeding in Windows spellings,
// program files placed by their Windows path, a stand-in for the platform's
// program icons and the images to tell icons apart.

#include "engine/ProgramIcon.h"
#include "platform/KnownFolders.h"
#include "platform/RegistryTestUtil.h"
#include "support/TestEnvironment.h"

#include <QAbstractFileIconProvider>
#include <QColor>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

// Texts in failure messages as text, not as UTF-16 units.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace apptest {

using namespace regtest;

inline QImage imageOf(const QIcon& icon)
{
    return icon.pixmap(32, 32).toImage();
}

inline QImage genericImage()
{
    return imageOf(QIcon(QStringLiteral(":/icons/misc/res/icon_unknownapp.png")));
}

// Program icons while it lives: a red square for a file that exists, none for
// one that does not.
class FakeProgramIcons : public QAbstractFileIconProvider
{
public:
    FakeProgramIcons() { setProgramIconProviderForTest(this); }
    ~FakeProgramIcons() override { setProgramIconProviderForTest(nullptr); }
    QIcon icon(IconType type) const override { return QAbstractFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo& info) const override
    {
        if (!info.exists())
            return QIcon();
        QPixmap pixmap(32, 32);
        pixmap.fill(QColor(Qt::red));
        return QIcon(pixmap);
    }
    static QImage programImage()
    {
        QPixmap pixmap(32, 32);
        pixmap.fill(QColor(Qt::red));
        return imageOf(QIcon(pixmap));
    }
};

// "HKEY_CURRENT_USER\..." or "HKEY_LOCAL_MACHINE\..." into root and subkey.
inline HKEY rootOf(const QString& path, QString* subKey)
{
    const qsizetype slash = path.indexOf(QLatin1Char('\\'));
    *subKey = path.mid(slash + 1);
    return path.startsWith(QLatin1String("HKEY_LOCAL_MACHINE")) ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

// One text value at a full key path; HKLM is written as an administrator.
inline void putValue(qortest::ScopedTestEnvironment& env, const QString& keyPath, const QString& name,
                     const QString& text)
{
    QString subKey;
    const HKEY root = rootOf(keyPath, &subKey);
    env.setVar("QOR_ELEVATED", QStringLiteral("1"));
    EXPECT_EQ(putText(root, subKey, name, text), ERROR_SUCCESS) << qPrintable(keyPath + "|" + name);
    env.setVar("QOR_ELEVATED", QStringLiteral("0"));
}

const QString kAppPaths =
    QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\");

// A program file at a Windows path ("C:\...").
inline void putProgram(const QString& windowsPath)
{
    const QString host = platform::toHostPath(windowsPath);
    ASSERT_FALSE(host.isEmpty()) << qPrintable(windowsPath);
    ASSERT_TRUE(qortest::writeFile(host, "MZ")) << qPrintable(host);
}

// Registry fixtures in HKEY_CURRENT_USER -----------------------------------------------------------------------------

inline void putUserText(const QString& key, const QString& name, const QString& text)
{
    ASSERT_EQ(putText(HKEY_CURRENT_USER, key, name, text), ERROR_SUCCESS) << qPrintable(key + "\\" + name);
}

inline void putBinary(HKEY root, const QString& key, const QString& name, const QByteArray& data, REGSAM view = 0)
{
    ASSERT_EQ(put(root, key, name, REG_BINARY, data, view), ERROR_SUCCESS) << qPrintable(key + "\\" + name);
}

inline bool userExists(const QString& key)
{
    return exists(HKEY_CURRENT_USER, key);
}

// UTF-16LE text without a terminator.
inline QByteArray utf16(const QString& text)
{
    return sz(text).chopped(2);
}

const QByteArray kNul(2, '\0');

const QString kOffice = QStringLiteral("Software\\Microsoft\\Office\\");

// Versions 9.0 and 12.0, each with Word's and the Excel viewer's lists, and
// a version 14.0 that has neither.
inline void seedOffice()
{
    for (const char* version : {"9.0", "12.0"}) {
        for (const char* list : {"\\Word\\File MRU", "\\Excel Viewer\\Viewer File MRU"}) {
            const QString key = kOffice + QLatin1String(version) + QLatin1String(list);
            putUserText(key, QStringLiteral("Item 2"), QStringLiteral("C:\\b.docx"));
            putUserText(key, QStringLiteral("Item 1"), QStringLiteral("[F00000000][T01D1]*C:\\a.docx"));
            putUserText(key, QStringLiteral("Item 3"), QString());
        }
    }
    putUserText(kOffice + QStringLiteral("14.0\\Common"), QStringLiteral("Theme"), QStringLiteral("1"));
}

// What seedOffice() gives for either list: per version, the path after the star, then the plain one.
const QStringList kOfficeEntries{"C:\\a.docx", "C:\\b.docx", "C:\\a.docx", "C:\\b.docx"};

// Whether the list (e.g. "\\Word\\File MRU") of versions 9.0 and 12.0 is left.
inline void expectOfficeListsLeft(const char* list, bool left)
{
    for (const char* version : {"9.0", "12.0"})
        EXPECT_EQ(userExists(kOffice + QLatin1String(version) + QLatin1String(list)), left) << version << list;
    EXPECT_FALSE(userExists(kOffice + QStringLiteral("14.0\\Word")));
    EXPECT_FALSE(userExists(kOffice + QStringLiteral("14.0\\Excel Viewer")));
}

}  // namespace apptest
