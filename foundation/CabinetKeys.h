// CCabinetKeys: the keys a reader takes from a cabinet, so that the keys it
// does not take (a misspelt key, an option nothing reads) can be named.
//
// Keys are listed as paths that join the keys of sub-cabinets with '/'
// ("Settings/OutputSettings/Linearize"). In a listed key, '#' stands for a
// number of one or more digits: "Doc#" takes "Doc0" and "Doc12", "#" takes
// "0". A listed key whose own keys are listed too ("Doc#" with
// "Doc#/InputDocument") is a sub-cabinet whose keys are checked; one
// without is taken whole, whatever it holds.
//
// The list is a tree of keys; a record's list added under a key is shared,
// not copied, so a command's whole list is made in a few microseconds.
#pragma once

#include "host/Types.h"
#include "mfc/Mfc.h"

#include <memory>
#include <string>
#include <vector>

class CCabinetKeys {
public:
    CCabinetKeys();

    // Lists the key (a path).
    CCabinetKeys& Add(const char* path);
    // Lists every key of `inner` under the path: the keys of a record kept
    // in a sub-cabinet there; an empty path lists them at this level.
    CCabinetKeys& Add(const char* path, const CCabinetKeys& inner);

    // Whether the path (keys joined with '/') is listed.
    bool IsListed(const CString& path) const;

    // Appends to `unread` the path of every key of the cabinet that is not
    // listed, in the cabinet's order, looking into the sub-cabinets whose
    // keys are listed; a key not listed is named, not looked into. Keys that
    // `alsoKnown` holds at the same path count as listed (a null cabinet
    // holds none). Host errors go to the caller's frame.
    void FindUnread(host::ASCab cab, CStringArray& unread, host::ASCab alsoKnown = host::ASCab()) const;

private:
    struct Node;
    using Places = std::vector<const Node*>;

    // The node the path leads to among this list's own keys, made as needed.
    Node& Own(const char* path);
    // The places reached from `from` by one key, with the lists shared there.
    static Places Step(const Places& from, const char* key, size_t keyLength);
    static void Widen(Places& places);
    void FindUnreadBelow(host::ASCab cab, const CString& prefix, const Places& places, host::ASCab alsoKnown,
                         CStringArray& unread) const;

    // Shared by copies until one of them is changed.
    std::shared_ptr<Node> m_root;
};
