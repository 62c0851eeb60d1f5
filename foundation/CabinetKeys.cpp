/*
 * Keeps a tree of listed key names and walks a cabinet against it to name the keys that are not
 * covered. Add builds the tree through Own; IsListed and FindUnread go down it one key at a time,
 * keeping the whole set of places reached, since several listed keys can match one real key. Step
 * finds the next set and Widen adds the shared lists to it. Trees are shared between lists, so a
 * change to a shared root copies it first.
 */
#include "CabinetKeys.h"

#include "host/Host.h"

#include <algorithm>
#include <cstring>

namespace {

namespace AX = host::ASExtra;

// Whether one key matches one listed key, '#' standing for digits.
bool SegmentMatches(const char* listed, size_t listedLength, const char* key, size_t keyLength)
{
    size_t i = 0;
    size_t k = 0;
    while (i < listedLength) {
        if (listed[i] == '#') {
            const size_t start = k;
            // Takes the whole run of digits, so "Doc#" matches "Doc12" but not "Doc" or "Doc12a";
            // a digit listed right after '#' could never match.
            while (k < keyLength && key[k] >= '0' && key[k] <= '9')
                ++k;
            if (k == start)
                return false;
            ++i;
            continue;
        }
        if (k >= keyLength || listed[i] != key[k])
            return false;
        ++i;
        ++k;
    }
    return k == keyLength;
}

}  // namespace

// One place in the tree of listed keys: the keys listed below it (each with
// the place it leads to), the lists shared there as a whole, and whether a
// listed path ends here.
struct CCabinetKeys::Node {
    struct Key {
        std::string listed;
        std::shared_ptr<Node> below;
    };
    std::vector<Key> keys;
    std::vector<std::shared_ptr<const Node>> shared;
    bool ends = false;

    // A copy owning copies of this node's own keys; shared lists stay shared.
    std::shared_ptr<Node> Copy() const
    {
        auto copy = std::make_shared<Node>();
        copy->shared = shared;
        copy->ends = ends;
        // Own edits the nodes below the root in place without checking who shares them, so the
        // copy has to go all the way down.
        for (const Key& key : keys)
            copy->keys.push_back(Key{key.listed, key.below->Copy()});
        return copy;
    }
};

CCabinetKeys::CCabinetKeys() : m_root(std::make_shared<Node>()) {}

CCabinetKeys::Node& CCabinetKeys::Own(const char* path)
{
    // Another list may hold this root, as a copy or among its shared lists; that list keeps the
    // keys as they were when it took them.
    if (m_root.use_count() > 1)
        m_root = m_root->Copy();
    Node* node = m_root.get();
    const char* segment = path;
    for (;;) {
        const char* end = std::strchr(segment, '/');
        const size_t length = end != nullptr ? static_cast<size_t>(end - segment) : std::strlen(segment);
        // Compares the listed text itself, so "Doc#" and "Doc1" become separate nodes.
        auto found = std::find_if(node->keys.begin(), node->keys.end(), [&](const Node::Key& key) {
            return key.listed.size() == length && key.listed.compare(0, length, segment, length) == 0;
        });
        if (found == node->keys.end()) {
            node->keys.push_back(Node::Key{std::string(segment, length), std::make_shared<Node>()});
            found = node->keys.end() - 1;
        }
        node = found->below.get();
        if (end == nullptr)
            return *node;
        segment = end + 1;
    }
}

CCabinetKeys& CCabinetKeys::Add(const char* path)
{
    // Marks the last key alone: after Add("Doc#/InputDocument") without Add("Doc#"), FindUnread
    // names "Doc0" itself and does not look inside, unless alsoKnown holds it.
    Own(path).ends = true;
    return *this;
}

CCabinetKeys& CCabinetKeys::Add(const char* path, const CCabinetKeys& inner)
{
    if (path != nullptr && *path != '\0') {
        Node& node = Own(path);
        node.ends = true;
        node.shared.push_back(inner.m_root);
    } else {
        // For an empty path Own would make a key with an empty name, so the root takes the shared
        // list itself.
        if (m_root.use_count() > 1)
            m_root = m_root->Copy();
        m_root->shared.push_back(inner.m_root);
    }
    return *this;
}

void CCabinetKeys::Widen(Places& places)
{
    // Goes by index because the vector grows during the loop, which also brings in the lists
    // shared by lists just added.
    for (size_t i = 0; i < places.size(); ++i) {
        for (const auto& shared : places[i]->shared)
            places.push_back(shared.get());
    }
}

CCabinetKeys::Places CCabinetKeys::Step(const Places& from, const char* key, size_t keyLength)
{
    Places next;
    for (const Node* node : from) {
        for (const Node::Key& listed : node->keys) {
            if (SegmentMatches(listed.listed.data(), listed.listed.size(), key, keyLength))
                next.push_back(listed.below.get());
        }
    }
    Widen(next);
    return next;
}

bool CCabinetKeys::IsListed(const CString& path) const
{
    Places places{m_root.get()};
    Widen(places);
    const char* segment = path.GetString();
    for (;;) {
        const char* end = std::strchr(segment, '/');
        const size_t length = end != nullptr ? static_cast<size_t>(end - segment) : std::strlen(segment);
        places = Step(places, segment, length);
        if (places.empty())
            return false;
        if (end == nullptr)
            break;
        segment = end + 1;
    }
    return std::any_of(places.begin(), places.end(), [](const Node* node) { return node->ends; });
}

void CCabinetKeys::FindUnread(host::ASCab cab, CStringArray& unread, host::ASCab alsoKnown) const
{
    if (host::IsNull(cab))
        return;
    // The places are plain pointers into trees that m_root keeps alive, so this list must not
    // change during the walk.
    Places places{m_root.get()};
    Widen(places);
    FindUnreadBelow(cab, CString(), places, alsoKnown, unread);
}

void CCabinetKeys::FindUnreadBelow(host::ASCab cab, const CString& prefix, const Places& places,
                                   host::ASCab alsoKnown, CStringArray& unread) const
{
    std::vector<std::string> keys;
    AX::CabEnum(
        cab,
        [](host::ASCab, const char* key, void* client) {
            static_cast<std::vector<std::string>*>(client)->push_back(key);
            return true;
        },
        &keys);
    for (const std::string& key : keys) {
        // A key holding the separator is never one a reader takes.
        if (key.find('/') != std::string::npos) {
            unread.Add(prefix + key.c_str());
            continue;
        }
        const Places next = Step(places, key.data(), key.size());
        const bool known = !host::IsNull(alsoKnown) && AX::CabKnown(alsoKnown, key.c_str());
        const bool listed = std::any_of(next.begin(), next.end(), [](const Node* node) { return node->ends; });
        if (!listed && !known) {
            unread.Add(prefix + key.c_str());
            continue;
        }
        if (AX::CabValueType(cab, key.c_str()) != host::kCabCabinet)
            continue;
        host::ASCab knownSub = known && AX::CabValueType(alsoKnown, key.c_str()) == host::kCabCabinet
                                   ? AX::CabGetCab(alsoKnown, key.c_str())
                                   : host::ASCab();
        // A sub-cabinet taken whole is not looked into.
        const bool listedBelow =
            std::any_of(next.begin(), next.end(), [](const Node* node) { return !node->keys.empty(); });
        // A listed key with keys below it is checked against them; a key known from alsoKnown
        // alone is checked against its sub-cabinet there. With Extra/A in alsoKnown, and Extra/A
        // and Extra/B in the cabinet, "Extra/B" is named.
        if ((listed && listedBelow) || (!listed && !host::IsNull(knownSub)))
            FindUnreadBelow(AX::CabGetCab(cab, key.c_str()), prefix + key.c_str() + "/", next, knownSub, unread);
    }
}
