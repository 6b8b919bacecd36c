/*
 * These tests check the compiled Qt resources against the fixed path lists kImagePaths and
 * kMissingPaths. Every listed picture must load as an image, and those under :/icons/ must also
 * load as icons. The four missing paths must be absent and draw nothing. The resource tree must
 * hold exactly the listed files, and chosen pictures must keep the sizes the window draws them at.
 * MissingImageMessages::isSilenced must match Qt's load-failure warning for exactly those four
 * missing paths and no near miss.
 */
#include "ui/MissingImageMessages.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QSet>

namespace {

// Every picture the program addresses, by resource path.
const char* const kImagePaths[] = {
    ":/icons/misc/res/shredder.png",
    ":/icons/misc/res/icon_toolbar_tools.png",
    ":/icons/misc/res/icon_wipe_folder.png",
    ":/icons/misc/res/icon_wipe_subfolders.png",
    ":/icons/misc/res/icon_wipe_include_subfolders.png",
    ":/icons/misc/res/icon_lock_file.png",
    ":/icons/misc/res/icon_unknownapp.png",
    ":/icons/tray/res/icon_tray.png",
    ":/icons/tools/res/icon_tools_statistic.png",
    ":/icons/tools/res/icon_tools_shredder.png",
    ":/icons/tools/res/icon_tools_options.png",
    ":/icons/tools/res/icon_tools_help.png",
    ":/icons/tools/res/icon_tools_infopanel.png",
    ":/icons/types/res/icon_types_drive.png",
    ":/icons/types/res/icon_types_ie.png",
    ":/icons/types/res/icon_types_firefox.png",
    ":/icons/types/res/icon_types_opera.png",
    ":/icons/types/res/icon_types_netscape.png",
    ":/icons/system/res/icon_system_tmp.png",
    ":/icons/system/res/icon_system_cache.png",
    ":/icons/system/res/icon_system_logs.png",
    ":/icons/system/res/icon_system_font.png",
    ":/icons/system/res/icon_system_dia.png",
    ":/icons/system/res/icon_system_def.png",
    ":/icons/system/res/icon_system_crypt.png",
    ":/icons/system/res/icon_system_reg.png",
    ":/icons/system/res/icon_system_trace.png",
    ":/icons/system/res/icon_system_install.png",
    ":/icons/system/res/icon_system_list.png",
    ":/icons/system/res/icon_system_report.png",
    ":/icons/category/res/icon_category_free_drive_space.png",
    ":/icons/category/res/icon_category_internet_activity.png",
    ":/icons/category/res/icon_category_system_cleaning.png",
    ":/icons/category/res/icon_category_allpications_plugins.png",
    ":/icons/category/res/icon_category_wipe_lists.png",
    ":/icons/buttons/res/icon_btn_start.png",
    ":/icons/buttons/res/icon_btn_stop.png",
    ":/icons/buttons/res/icon_btn_scheduler.png",
    ":/icons/buttons/res/icon_btn_check_on.png",
    ":/icons/buttons/res/icon_btn_check_ha.png",
    ":/icons/buttons/res/icon_btn_check_off.png",
    ":/icons/buttons/res/icon_add_file.png",
    ":/icons/buttons/res/icon_add_folder.png",
    ":/icons/buttons/res/icon_btn_about.png",
    ":/icons/subtypes/res/icon_subtypes_all.png",
    ":/icons/subtypes/res/icon_subtypes_cookies.png",
    ":/icons/settings/res/icon_settings_wipe.png",
    ":/icons/settings/res/icon_settings_logs.png",
    ":/icons/settings/res/icon_settings_advanced.png",
    ":/icons/settings/res/icon_settings_scheduler.png",
    ":/background/res/bg_header_01.png",
    ":/background/res/bg_header_02.png",
    ":/background/res/bg_header_03.png",
    ":/splash/res/splash.png",
};

// Named by the program but deliberately not among the resources: whatever
// uses them shows no picture.
const char* const kMissingPaths[] = {
    ":/icons/types/res/icon_types_chrome.png",
    ":/icons/types/res/icon_types_safari.png",
    ":/icons/misc/res/icon_misc_yes.png",
    ":/icons/misc/res/icon_misc_no.png",
};

// Every path must decode as a QImage; those under :/icons/ are also rendered through QIcon at 24
// by 24, the way the window uses them, while backgrounds and the splash are checked as images
// only.
TEST(ImageResources, EveryNamedPictureLoads)
{
    for (const char* path : kImagePaths) {
        const QImage image{QString::fromLatin1(path)};
        EXPECT_FALSE(image.isNull()) << path;
        if (QString::fromLatin1(path).startsWith(QLatin1String(":/icons/"))) {
            EXPECT_FALSE(QIcon(QString::fromLatin1(path)).pixmap(24, 24).isNull()) << path;
        }
    }
}

// For each of these paths, no resource file exists, the QImage is null and the icon's pixmap is
// null, so whatever uses the path draws nothing instead of failing.
TEST(ImageResources, TheFourMissingPathsShowNothing)
{
    for (const char* path : kMissingPaths) {
        const QString name = QString::fromLatin1(path);
        EXPECT_FALSE(QFile::exists(name)) << path;
        EXPECT_TRUE(QImage(name).isNull()) << path;
        EXPECT_TRUE(QIcon(name).pixmap(24, 24).isNull()) << path;
    }
}

// Comparing the sets catches both a stray file in the resources and a listed path that is missing
// from them.
TEST(ImageResources, ResourcesHoldExactlyTheNamedPictures)
{
    QSet<QString> expected;
    for (const char* path : kImagePaths)
        expected.insert(QString::fromLatin1(path));
    QSet<QString> present;
    // QDirIterator returns resource paths in the same ":/..." form as the list, which lets them be
    // compared directly; Subdirectories reaches the nested res folders.
    for (const char* root : {":/icons", ":/background", ":/splash"}) {
        QDirIterator it(QString::fromLatin1(root), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            present.insert(it.next());
    }
    // The array holds 54 entries, so a duplicated path would shrink the set below 54 and fail
    // here.
    EXPECT_EQ(expected.size(), 54);
    EXPECT_EQ(present, expected);
}

// A picture that is swapped for one of a different size fails here; for example, bg_header_03 must
// stay 64 by 6 pixels.
TEST(ImageResources, PicturesHaveTheSizesTheWindowShowsThemAt)
{
    struct Row { const char* path; QSize size; };
    const Row rows[] = {
        {":/background/res/bg_header_01.png", QSize(161, 139)},
        {":/background/res/bg_header_03.png", QSize(64, 6)},
        {":/splash/res/splash.png", QSize(390, 121)},
        {":/icons/settings/res/icon_settings_wipe.png", QSize(64, 64)},
        {":/icons/tools/res/icon_tools_options.png", QSize(48, 48)},
        {":/icons/buttons/res/icon_add_file.png", QSize(36, 36)},
        {":/icons/buttons/res/icon_btn_about.png", QSize(16, 16)},
    };
    for (const Row& row : rows)
        EXPECT_EQ(QImage(QString::fromLatin1(row.path)).size(), row.size) << row.path;
}

}  // namespace

// The program's start drops Qt's warning about exactly the missing pictures;
// any other picture that fails to load is still reported.
TEST(ImageResources, OnlyTheWarningsAboutTheMissingPathsAreDropped)
{
    // Each missing path is silenced only when it appears in Qt's full message "Could not create
    // pixmap from " followed by that path.
    for (const char* path : kMissingPaths) {
        EXPECT_TRUE(MissingImageMessages::isSilenced(QStringLiteral("Could not create pixmap from ") +
                                                     QString::fromLatin1(path)))
            << path;
    }
    // Near misses must still be reported: another file in the same folder, an added suffix, a path
    // without its leading colon, an empty path, the prefix on its own, the bare path, and a
    // different message that names a missing file.
    const char* const reported[] = {
        "Could not create pixmap from :/icons/misc/res/icon_misc_maybe.png",
        "Could not create pixmap from :/icons/misc/res/icon_misc_yes.png.bak",
        "Could not create pixmap from /icons/misc/res/icon_misc_yes.png",
        "Could not create pixmap from ",
        "Could not create pixmap",
        ":/icons/misc/res/icon_misc_yes.png",
        "QPixmap: other trouble with :/icons/misc/res/icon_misc_no.png",
    };
    for (const char* message : reported)
        EXPECT_FALSE(MissingImageMessages::isSilenced(QString::fromLatin1(message))) << message;
}
