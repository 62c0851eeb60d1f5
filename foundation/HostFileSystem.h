// Existence tests and folder creation through the host's default file
// system (AcroSupport), so they see what the host sees.
//
// Paths are handed to the host as POSIX paths: a '\' separator (from a
// setting written on Windows) becomes '/'. Every host failure, raised or
// returned, reads as "no" (false); nothing is reported.
#pragma once

#include "host/Records.h"
#include "mfc/String.h"

// The host opens the path for reading (and closes it at once). False for
// null, for anything the host cannot open (a folder included) and when the
// host is not there.
bool FileExists(LPCSTR path);
// The host's properties of the item at the path; the record's size is set
// first. False when either is null or the host reports an error.
bool GetFileSystemItemProps(LPCSTR path, host::ASFileSysItemProps* props);
// The size in bytes the record gives, its high and low words joined.
int64_t ItemFileSize(const host::ASFileSysItemProps& props);
// The item exists and is a folder.
bool FolderExists(LPCSTR path);
// A file or folder is at the path, whether or not it can be read.
bool PathExists(LPCSTR path);
// Creates the folder that holds the path, with every missing folder above
// it; true when it exists afterwards or the path has no parent.
bool CreateParentFolder(LPCSTR path);
