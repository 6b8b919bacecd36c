#include "platform/RegistryNode.h"

#include <algorithm>

namespace platform {

QString registryFoldName(const QString& name)
{
    QString folded = name;
    for (QChar& c : folded) {
        // Surrogate halves have no case of their own; folding them one by one
        // would be meaningless, and the registry leaves them as they are.
        if (!c.isSurrogate())
            c = c.toUpper();
    }
    return folded;
}

namespace {

template <typename Node>
auto lowerBound(std::vector<Node>& children, const QString& folded)
{
    return std::lower_bound(children.begin(), children.end(), folded,
                            [](const Node& n, const QString& f) { return n.folded < f; });
}

template <typename Node>
auto lowerBound(const std::vector<Node>& children, const QString& folded)
{
    return std::lower_bound(children.cbegin(), children.cend(), folded,
                            [](const Node& n, const QString& f) { return n.folded < f; });
}

// Moves every child that has children of its own out to pending; the
// others go with their parent, as they hold nothing below them.
void takeBranches(std::vector<RegistryNode>& children, std::vector<RegistryNode>& pending)
{
    for (RegistryNode& child : children) {
        if (!child.children.empty())
            pending.push_back(std::move(child));
    }
}

// Destroys the subtrees below a node one node at a time: a node is destroyed
// only once its children with children of their own have moved to a list,
// so no destructor ever has a grandchild to destroy.
void destroyChildren(std::vector<RegistryNode>& children)
{
    std::vector<RegistryNode> pending;
    takeBranches(children, pending);
    children.clear();
    while (!pending.empty()) {
        RegistryNode last = std::move(pending.back());
        pending.pop_back();
        takeBranches(last.children, pending);
    }
}

}  // namespace

RegistryNode::RegistryNode(const RegistryNode& other)
    : name(other.name), folded(other.folded), values(other.values), valuesText(other.valuesText)
{
    // Level by level: each copy gets its children without theirs, and the
    // pairs wait in a list. A copy's children are never added to again, so
    // pointers into them stay good.
    std::vector<std::pair<RegistryNode*, const RegistryNode*>> work{{this, &other}};
    while (!work.empty()) {
        const auto [copy, original] = work.back();
        work.pop_back();
        copy->children.resize(original->children.size());
        for (size_t i = 0; i < original->children.size(); ++i) {
            const RegistryNode& from = original->children[i];
            RegistryNode& to = copy->children[i];
            to.name = from.name;
            to.folded = from.folded;
            to.values = from.values;
            to.valuesText = from.valuesText;
            if (!from.children.empty())
                work.emplace_back(&to, &from);
        }
    }
}

RegistryNode& RegistryNode::operator=(const RegistryNode& other)
{
    if (this != &other)
        *this = RegistryNode(other);
    return *this;
}

RegistryNode& RegistryNode::operator=(RegistryNode&& other) noexcept
{
    if (this != &other) {
        // Taken out first: other may lie below this node.
        RegistryNode taken(std::move(other));
        destroyChildren(children);
        name = std::move(taken.name);
        folded = std::move(taken.folded);
        values = std::move(taken.values);
        children = std::move(taken.children);
        valuesText = std::move(taken.valuesText);
    }
    return *this;
}

RegistryNode::~RegistryNode()
{
    destroyChildren(children);
}

const RegistryNode* RegistryNode::child(const QString& childName) const
{
    const QString f = registryFoldName(childName);
    auto it = lowerBound(children, f);
    return it != children.cend() && it->folded == f ? &*it : nullptr;
}

RegistryNode* RegistryNode::child(const QString& childName)
{
    const QString f = registryFoldName(childName);
    auto it = lowerBound(children, f);
    return it != children.end() && it->folded == f ? &*it : nullptr;
}

RegistryNode& RegistryNode::ensureChild(const QString& childName, bool* created)
{
    const QString f = registryFoldName(childName);
    auto it = lowerBound(children, f);
    if (it != children.end() && it->folded == f) {
        if (created)
            *created = false;
        return *it;
    }
    RegistryNode node;
    node.name = childName;
    node.folded = f;
    if (created)
        *created = true;
    return *children.insert(it, std::move(node));
}

bool RegistryNode::removeChild(const QString& childName)
{
    const QString f = registryFoldName(childName);
    auto it = lowerBound(children, f);
    if (it == children.end() || it->folded != f)
        return false;
    children.erase(it);
    return true;
}

const RegistryNode* RegistryNode::find(const QStringList& path) const
{
    const RegistryNode* node = this;
    for (const QString& part : path) {
        node = node->child(part);
        if (!node)
            return nullptr;
    }
    return node;
}

RegistryNode* RegistryNode::find(const QStringList& path)
{
    RegistryNode* node = this;
    for (const QString& part : path) {
        node = node->child(part);
        if (!node)
            return nullptr;
    }
    return node;
}

RegistryNode& RegistryNode::ensurePath(const QStringList& path, bool* created)
{
    bool any = false;
    RegistryNode* node = this;
    for (const QString& part : path) {
        bool made = false;
        node = &node->ensureChild(part, &made);
        any = any || made;
    }
    if (created)
        *created = any;
    return *node;
}

const RegistryValue* RegistryNode::value(const QString& valueName) const
{
    const QString f = registryFoldName(valueName);
    for (const RegistryValue& v : values) {
        if (v.folded == f)
            return &v;
    }
    return nullptr;
}

bool RegistryNode::setValue(const QString& valueName, win::DWORD type, const QByteArray& data)
{
    const QString f = registryFoldName(valueName);
    for (RegistryValue& v : values) {
        if (v.folded == f) {
            if (v.type == type && v.data == data)
                return false;
            valuesText = QByteArray();
            v.type = type;
            v.data = data;
            return true;
        }
    }
    valuesText = QByteArray();
    values.push_back(RegistryValue{valueName, f, type, data});
    return true;
}

bool RegistryNode::removeValue(const QString& valueName)
{
    const QString f = registryFoldName(valueName);
    auto it = std::find_if(values.begin(), values.end(), [&f](const RegistryValue& v) { return v.folded == f; });
    if (it == values.end())
        return false;
    values.erase(it);
    valuesText = QByteArray();
    return true;
}

}  // namespace platform
