#pragma once

// A host's shortcut menu: a list of items that extensions fill. The host
// shows or prints it; bitmaps stay owned by whoever set them.

#include "platform/com/Menu.h"

#include <QList>

namespace com {

class PopupMenu : public Menu
{
public:
    struct Item
    {
        UINT_PTR commandId = 0;
        UINT flags = 0;
        QString text;
        HBITMAP unchecked = nullptr;
        HBITMAP checked = nullptr;
    };

    PopupMenu() = default;
    virtual ~PopupMenu() = default;

    bool insertItem(UINT position, UINT flags, UINT_PTR commandId, const QString& text) override;
    bool setItemBitmaps(UINT position, UINT flags, HBITMAP unchecked, HBITMAP checked) override;

    const QList<Item>& items() const { return m_items; }

private:
    int indexOf(UINT position, UINT flags) const;

    QList<Item> m_items;
};

}  // namespace com
