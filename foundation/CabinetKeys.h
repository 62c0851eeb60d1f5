// CCabinetKeys: the keys a reader takes from a cabinet, so that the keys it
// does not take (a misspelt key, an option nothing reads) can be named.
//
// Keys are listed as paths that join the keys of sub-cabinets with '/'
// ("Settings/OutputSettings/Linearize"). In a listed key, '#' stands for a
// number of one or more digits: "Doc#" takes "Doc0" and "Doc12", "#" takes
// "0". A listed key whose own keys are listed too ("Doc#" with
// "Doc#/InputDocument") is a sub-cabinet whose keys are checked; one
// without is taken whole, whatever it holds.
#pragma once

#include "host/Types.h"
#include "mfc/Mfc.h"

#include <vector>

class CCabinetKeys {
public:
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
    // Whether a listed key lies below the path (its keys are listed).
    bool HasListedBelow(const CString& path) const;
    void FindUnreadBelow(host::ASCab cab, const CString& prefix, host::ASCab alsoKnown,
                         CStringArray& unread) const;

    std::vector<CString> m_paths;
};
