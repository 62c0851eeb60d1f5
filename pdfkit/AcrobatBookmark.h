// CAcrobatBookmark and the bookmark tree helpers: a value wrapper of one
// bookmark reference, walks in pre-order and post-order, opening or closing
// a subtree, and creating a bookmark path such as "Volume 1\Chapter 2".
//
// A bookmark reference is null when its Cos object is the Cos null object;
// it is valid by the host's bookmark test. Walks stop at null references,
// most operations refuse invalid ones.
//
// Walks follow the host's child and sibling links without recursion. Each
// walk remembers the bookmarks it met and goes no deeper than kMaxWalkDepth
// levels (thousands), so an outline whose links run in a circle, or nest
// without end, still ends: a bookmark met again ends its sibling chain.
// Given a document, a walk that left bookmarks out says so in its error
// list.
//
// Nothing here opens a host exception frame: a host error reaches the
// caller's frame.
#pragma once

#include "HostReferenceKey.h"

class CAcrobatDoc;

#include "host/Types.h"
#include "mfc/Array.h"
#include "mfc/String.h"

// Called per bookmark; false stops the whole walk.
typedef bool (*BookmarkWalkProc)(host::PDBookmark bookmark, void* client);
// Called per bookmark that EnsureBookmarkPath creates.
typedef void (*BookmarkCreatedProc)(host::PDBookmark bookmark, void* client);
// The same with the index of the path piece and the list of pieces.
typedef void (*BookmarkCreatedAtLevelProc)(host::PDBookmark bookmark, int nPiece, const CStringArray& pieces,
                                           void* client);

class CAcrobatBookmark {
public:
    CAcrobatBookmark() = default;
    explicit CAcrobatBookmark(host::PDBookmark bookmark) : m_bookmark(bookmark) {}

    host::PDBookmark Get() const { return m_bookmark; }
    bool IsValid() const;
    bool IsNull() const;

    // Parent steps up to the root: the root 0, a top-level bookmark 1; 0 for
    // an invalid bookmark.
    int GetDepth() const;
    // The document holding the bookmark.
    host::PDDoc GetDoc() const;
    // The title as host text, control characters blanked when asked, white
    // space trimmed at both ends; empty for an invalid bookmark.
    CString GetTitle(bool bBlankControls) const;
    // The title through the host's Unicode text, untrimmed; empty for an
    // invalid bookmark.
    CString GetTitleUnicode() const;
    // Valid, with a valid "GoTo" action.
    bool HasGoToAction() const;
    // Attaches the action; false unless both are valid.
    bool SetAction(host::PDAction action);
    // Copies the source's raw title bytes; false unless both are valid.
    bool CopyTitleFrom(const CAcrobatBookmark& source);
    // Pre-order from this bookmark (itself included): the first whose
    // blanked title equals the title (ignoring case unless case-sensitive);
    // the all-zero reference when none does.
    host::PDBookmark FindByTitle(LPCSTR title, bool bCaseSensitive) const;

private:
    host::PDBookmark m_bookmark;
};

// Pre-order: the procedure for the bookmark (unless skipStart), then each
// child's subtree in order (the next sibling taken before the child is
// visited). False without a procedure, for a null bookmark, or when the
// procedure stopped the walk.
bool WalkBookmarkTree(host::PDBookmark bookmark, BookmarkWalkProc proc, void* client, bool bSkipStart,
                      CAcrobatDoc* pReportTo = nullptr);
// Post-order: the procedure for a bookmark after all its descendants, so it
// may delete the bookmark it is given. Invalid (but not null) bookmarks get
// no call; an invalid start gives true without any call.
bool WalkBookmarkTreePostOrder(host::PDBookmark bookmark, BookmarkWalkProc proc, void* client, bool bSkipStart,
                               CAcrobatDoc* pReportTo = nullptr);
// Sets the open state of every bookmark below the start one.
bool OpenAllBookmarks(host::PDBookmark bookmark, bool bOpen);
// Splits the path at '\' and '/', trims each piece and skips empty ones,
// and descends from the parent through the child of each title, creating
// (closed) children that are missing and calling the procedure for each
// one created. The last bookmark reached; the parent itself for a path
// without pieces or an invalid parent.
host::PDBookmark EnsureBookmarkPath(host::PDBookmark parent, LPCSTR path, BookmarkCreatedProc proc, void* client);
host::PDBookmark EnsureBookmarkPathWithLevel(host::PDBookmark parent, LPCSTR path, BookmarkCreatedAtLevelProc proc,
                                             void* client);
// The bookmark's Cos object is not the Cos null object.
bool IsBookmarkNotNull(host::PDBookmark bookmark);
