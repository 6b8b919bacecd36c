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

}  // namespace apptest
