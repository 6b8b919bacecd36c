#pragma once

// What a menu command could not do, gathered from the wiper's reports, for
// the box that tells the person at the end, whether or not the program logs:
// a file removed without its data overwritten must never go in silence. An
// item is one path; its reports are joined on one line, in the form of the
// log's lines ("not overwritten: <path> (<reason>)"). A volume's journal
// that keeps copies of what was written is no item of the selection: it is
// told after the items, and counted with none of them.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace qorshell {

class ProblemSummary
{
public:
    // The most items the box names.
    static constexpr int kNamedItems = 10;

    // One report of the wiper (a WipeProgressSink problem text).
    void note(const QString& problem, const QString& path, const QString& reason);
    // A report as the log writes it: "<problem>: <path>", then " (<reason>)"
    // when there is one.
    static QString line(const QString& problem, const QString& path, const QString& reason);

    // The items reported, each counted once.
    int count() const { return int(m_paths.size()); }

    // The box's text: how many items, then the first kNamedItems of them in
    // the order they were first reported, and how many more there are, then
    // the volumes whose journals keep copies. `seeLog` adds that the log
    // holds every line. Empty when nothing was reported.
    QString text(bool seeLog) const;

private:
    struct Item
    {
        QString path;
        QString line;
    };
    QList<Item> m_named;
    QSet<QString> m_paths;
    QStringList m_volumes;  // their lines, each once
};

}  // namespace qorshell
