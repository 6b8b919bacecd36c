#pragma once

#include <QObject>

// The application controller. For now it carries the two shell-menu option
// switches; the start-up sequence and the cleaning run join it later.
class Controller : public QObject
{
    Q_OBJECT

public:
    explicit Controller(QObject* parent = nullptr);
    ~Controller() override;

public slots:
    // Registers or removes the "Wipe with Norquill" menu handler for files
    // and folders of the current user. Registry errors are ignored: the
    // option keeps the state the user gave it.
    void enableExplorerIntegration(bool on);
    // The same for the Recycle Bin's menu, always in the 64-bit registry
    // view, where the 64-bit shell looks for it.
    void enableRecycleBinIntegration(bool on);
};
