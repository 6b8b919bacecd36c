#pragma once

// The System category's entry counts, listed on a thread of their own: a
// temporary folder of a hundred thousand files takes a good part of a second
// to list, and the window must not wait for it. Each item asked for is listed
// there in turn; its list is handed to the item on the GUI thread, which then
// tells `counted`. The thread only reads the file system and the registry
// (the platform layer's own locks cover those); it never touches an item.
// Its lists reach the GUI thread under a lock of this class; the queued call
// that follows each only says that one is there, so nothing the two threads
// share rests on Qt's event queue, whose locking a ThreadSanitizer build
// cannot see.

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class SystemInfo;

class SystemItemCounts : public QObject
{
    Q_OBJECT

public:
    SystemItemCounts();
    // stop().
    ~SystemItemCounts() override;

    // GUI thread: `item` counts from now on (SystemInfo::startCount) until its
    // list arrives; asked again meanwhile, only the last list is taken. The
    // thread is started on the first call.
    void count(SystemInfo* item);
    // GUI thread: a counting item is scanned here and now (its details are
    // wanted at once), and `counted` is told; otherwise nothing happens.
    void finishNow(SystemInfo* item);
    // Whether any item asked for has not been handed its list yet.
    bool isBusy() const { return m_waiting > 0; }
    // Ends the thread, a listing under way at its next entry, and waits for
    // it; lists not yet handed over are dropped (the items stay counting).
    // Later counts are not listed. On the way out of the program.
    void stop();

    // Tests: runs on the thread before each listing, with the item's name.
    void setBeforeListingForTest(std::function<void(const QString&)> hook);

signals:
    // The item's entries are a fresh list (on the GUI thread).
    void counted(SystemInfo* item);

private slots:
    // GUI thread: hands every list that is done to its item.
    void deliverDone();

private:
    struct Job
    {
        SystemInfo* item;
        QString name;
        quint64 ticket;
    };
    struct Done
    {
        SystemInfo* item;
        quint64 ticket;
        QStringList entries;
    };

    void work();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    // Lists made and not yet handed over.
    std::deque<Done> m_done;
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
    bool m_stopped = false;
    // Asked for and not yet handed over (GUI thread).
    int m_waiting = 0;
    std::function<void(const QString&)> m_beforeListing;
};
