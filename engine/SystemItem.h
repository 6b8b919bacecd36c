#pragma once

// The twenty system items by id, in the System category's order: an item's
// id is its row and its bit in "StateSys". The names, as the category lists
// them and finds them by, are SystemInfo.cpp's table (SystemInfo::itemName);
// the trace tables refer to the items by id.
enum class SystemItem : int {
    ApplicationCompatibilityCache,
    FontCache,
    GdiPlusFontCache,
    IconCache,
    ShellExtensionCache,
    WpfFontCache,
    ClipboardContent,
    InvalidDesktopShortcuts,
    TaskbarStartMenuLists,
    MfuRegistryTraces,
    DotNetFrameworkLogs,
    RecentlyOpenedFiles,
    RecentDocuments,
    RecycleBin,
    RunHistory,
    ApplicationDescriptionList,
    FolderViewSettings,
    UsersTemporaryFiles,
    SystemTemporaryFiles,
    ThumbnailCache,
};

constexpr int kSystemItemCount = 20;
