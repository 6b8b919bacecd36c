#pragma once

// SIGTERM, SIGINT and SIGHUP become a quit request on the thread that owns
// the watcher (the GUI thread): the handler only writes the signal's number
// into a pipe, whose read end the event loop watches. The program can then
// stop a running worker and wait for it before it ends, instead of dying in
// the middle of an overwrite.

#include <QObject>

class QSocketNotifier;

namespace platform {

class QuitSignalWatcher : public QObject
{
    Q_OBJECT

public:
    // Installs the handlers. One watcher at a time; a second one installs
    // nothing and never signals.
    explicit QuitSignalWatcher(QObject* parent = nullptr);
    // Puts the previous handlers back.
    ~QuitSignalWatcher() override;

    bool isActive() const { return m_notifier != nullptr; }

signals:
    // One per signal received, in the order they came.
    void quitRequested(int signalNumber);

private:
    void drain();

    QSocketNotifier* m_notifier = nullptr;
};

}  // namespace platform
