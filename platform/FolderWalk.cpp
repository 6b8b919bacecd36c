#include "platform/FolderWalk.h"

namespace platform {

namespace {

// Folders held open besides the root: enough that a walk seldom opens one
// again, few enough for any descriptor limit.
constexpr int kHeldOpen = 16;

FsStatus replaced()
{
    return FsStatus::refused(win::ERROR_CANT_ACCESS_FILE, QStringLiteral("moved or replaced during the walk"));
}

}  // namespace

struct FolderWalk::Level
{
    Directory dir;    // open only inside the window (never for the root, the caller's)
    QByteArray name;  // in the folder above
    // What it is, checked whenever it is opened again.
    FolderIdentity identity;
    int pathLength = 0;  // of the walk's path at this level
    QList<DirEntry> entries;
    int next = 0;
    bool held = false;
    bool toldTooDeep = false;  // for it or a folder above it
    bool lost = false;         // could not be opened again: the rest of its entries stay unvisited
};

FolderWalk::FolderWalk(FileSystem& fs) : m_fs(fs) {}

FolderWalk::~FolderWalk() = default;

int FolderWalk::depth() const
{
    return int(m_levels.size()) - 1;
}

QByteArray FolderWalk::relativePathOf(const QByteArray& name) const
{
    return m_path.isEmpty() ? name : m_path + '/' + name;
}

void FolderWalk::hold()
{
    m_levels.back().held = true;
}

FsStatus FolderWalk::tooDeep() const
{
    return FsStatus::refused(win::ERROR_FILENAME_EXCED_RANGE,
                             QStringLiteral("too deep: some of what it holds lies more than %1 bytes below %2")
                                 .arg(m_pathLimit)
                                 .arg(m_root ? m_root->path() : QString()));
}

const Directory& FolderWalk::folder() const
{
    return m_levels.size() == 1 ? *m_root : m_levels.back().dir;
}

void FolderWalk::tell(const QString& path, const FsStatus& status)
{
    if (!status.ok() && !status.notFound() && failed)
        failed(path, status);
}

void FolderWalk::listLevel()
{
    Level& level = m_levels.back();
    if (list) {
        list(folder(), &level.entries);
        return;
    }
    const FsStatus listed = m_fs.listDirectory(folder(), &level.entries);
    if (!listed.ok() && !listed.notFound()) {
        tell(folder().path(), listed);
        hold();
    }
}

bool FolderWalk::enter(const DirEntry& entry)
{
    const Directory& dir = folder();
    FsStatus status = onSameMount(dir, entry.info) ? FsStatus::success() : mountPointStatus();
    Directory sub;
    if (status.ok())
        status = m_fs.openSubDirectory(dir, entry.name, &sub);
    // Checked again on what was opened: a mount placed there meanwhile.
    if (status.ok() && !onSameMount(dir, sub))
        status = mountPointStatus();
    if (!status.ok()) {
        if (!status.notFound()) {
            tell(dir.childPath(entry.name), status);
            hold();
        }
        return false;
    }
    Level level;
    // One line for a chain: a folder below one told already is part of
    // what that line names.
    level.toldTooDeep = m_levels.back().toldTooDeep;
    level.name = entry.name;
    level.identity = sub.identity();
    level.dir = std::move(sub);
    if (!m_path.isEmpty())
        m_path += '/';
    m_path += entry.name;
    level.pathLength = int(m_path.size());
    m_levels.push_back(std::move(level));
    if (depth() - m_lowestOpen + 1 > kHeldOpen)
        m_levels[size_t(m_lowestOpen++)].dir = Directory();
    listLevel();
    return true;
}

FsStatus FolderWalk::reopenFromRoot(int depth)
{
    Directory reached;
    for (int k = 1; k <= depth; ++k) {
        const Level& level = m_levels[size_t(k)];
        Directory next;
        FsStatus status = m_fs.openSubDirectory(k == 1 ? *m_root : reached, level.name, &next);
        if (status.ok() && !level.identity.matches(next))
            status = replaced();
        if (!status.ok())
            return status;
        reached = std::move(next);
    }
    m_levels[size_t(depth)].dir = std::move(reached);
    return FsStatus::success();
}

FsStatus FolderWalk::climb()
{
    Level child = std::move(m_levels.back());
    m_levels.pop_back();
    const int up = depth();
    m_path.truncate(m_levels.back().pathLength);
    if (up == 0) {
        m_lowestOpen = 1;
        return FsStatus::success();
    }
    if (up >= m_lowestOpen)
        return FsStatus::success();
    // Closed on the way down: the ".." of the folder below is the one left
    // unless that folder was moved meanwhile.
    Level& level = m_levels.back();
    if (child.dir.isOpen()) {
        Directory parent;
        if (m_fs.openParentDirectory(child.dir, &parent).ok() && level.identity.matches(parent)) {
            level.dir = std::move(parent);
            m_lowestOpen = up;
            return FsStatus::success();
        }
        child.dir = Directory();
    }
    const FsStatus status = reopenFromRoot(up);
    m_lowestOpen = status.ok() ? up : up + 1;
    return status;
}

bool FolderWalk::run(const Directory& root)
{
    m_root = &root;
    m_levels.clear();
    m_path.clear();
    m_lowestOpen = 1;
    m_levels.emplace_back();
    listLevel();
    bool stopped = false;
    for (;;) {
        Level& level = m_levels.back();
        if (!stopped && !level.lost && level.next < level.entries.size()) {
            const DirEntry entry = level.entries.at(level.next++);
            const qsizetype length = (m_path.isEmpty() ? 0 : m_path.size() + 1) + entry.name.size();
            if (m_pathLimit > 0 && length > m_pathLimit) {
                if (!level.toldTooDeep) {
                    level.toldTooDeep = true;
                    tell(folder().path(), tooDeep());
                    hold();
                }
                continue;
            }
            const Step step = visit ? visit(folder(), entry) : Step::Next;
            if (step == Step::Stop)
                stopped = true;
            else if (step == Step::Enter && entry.info.type == EntryType::Directory)
                enter(entry);
            continue;
        }
        if (!level.lost && finished)
            finished(folder());
        if (depth() == 0)
            break;
        const bool held = level.held;
        const FsStatus back = climb();
        Level& parent = m_levels.back();
        parent.held = parent.held || held;
        if (!back.ok()) {
            parent.lost = true;
            if (!back.notFound()) {
                parent.held = true;
                tell(m_path.isEmpty() ? root.path() : root.childPath(m_path), back);
            }
            continue;
        }
        if (!stopped && left && !left(folder(), parent.entries.at(parent.next - 1), held))
            stopped = true;
    }
    m_levels.clear();
    m_path.clear();
    m_root = nullptr;
    return !stopped;
}

}  // namespace platform
