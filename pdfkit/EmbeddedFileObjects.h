// Reading embedded files out of Cos objects: the steps CAcrobatDoc's listing
// and extraction of embedded files are made of.
//
// The Fill and Extract operations raise host errors to the caller's frame;
// CAcrobatDoc's listing and extraction hold one frame per file, so a host
// error ends that one file and the others go on.
//
// Nested collection items are read at most kMaxCollectionItemDepth levels
// deep, so a dictionary that refers back to itself cannot recurse without
// end.
#pragma once

#include "EmbeddedFileInfo.h"

#include <cstdint>
#include <vector>

#include "host/Types.h"
#include "mfc/String.h"

class CRunFiles;

class CAcrobatDoc;

const int kMaxCollectionItemDepth = 4;

// The objects that hold the document's embedded files: the values of its
// "EmbeddedFiles" name tree (file specifications), then its "FileAttachment"
// annotations page by page. Pages that cannot be acquired are passed over;
// host errors are raised.
void CollectEmbeddedFileObjects(CAcrobatDoc& doc, std::vector<host::CosObj>& fileSpecs,
                                std::vector<host::CosObj>& annotations);

// The entry's text when the dictionary has the key: a name's text or a
// string as host text; empty for other values, a missing key or a host
// error.
CString GetCosDictText(host::CosObj dict, LPCSTR key);
// Fills the record from a file specification that holds an embedded stream
// (object number, name, description, collection item properties, MD5,
// dates, size); leaves it as it is otherwise.
void FillEmbeddedFileFromFileSpec(host::CosObj fileSpec, CEmbeddedFileInfo& record);
// The same from a "FileAttachment" annotation's dictionary (its "Contents"
// for the description, its own object number).
void FillEmbeddedFileFromAnnotation(host::CosObj annot, CEmbeddedFileInfo& record);
// A dictionary-enumeration procedure (the client is a CEmbeddedFileInfo):
// each entry of a collection item becomes a property, its value as text
// ("%d", "%f", "yes"/"no", a name's or a string's text, a sub-item's "P"
// followed by its "D"), PDF dates turned into display texts. Always true.
bool CollectCollectionItemProperties(host::CosObj key, host::CosObj value, void* client);
// Dates of the stream's "Params" and its size ("Size" of "Params" when
// present, else the decoded length when known (not negative), else the
// stream's stored length).
void ReadEmbeddedFileParams(host::CosObj stream, CEmbeddedFileInfo& record, int64_t decodedLength = -1);
// The MD5 digest of the stream's content as 32 lower-case digits; false
// (empty text) for anything but a non-empty stream. decodedLength (when
// given) receives the number of bytes read, -1 when none could be.
bool ComputeStreamMD5(host::CosObj stream, CString& text, int64_t* decodedLength = nullptr);

// Moves the problems of files the extraction could not write (since the
// last call) into the list.
void TakePendingExtractionErrors(CStringArray& errors);

// Writes the embedded file of an annotation (it has "FS") or a file
// specification (it has "EF") into the folder; see
// CAcrobatDoc::ExtractEmbeddedFiles.
bool ExtractEmbeddedFileFromObject(CRunFiles& files, host::CosObj object, LPCSTR folder, bool bUnique, bool bRecurse,
                                   CEmbeddedFileInfo& record);
bool ExtractFromFileAttachment(CRunFiles& files, host::CosObj annot, LPCSTR folder, bool bUnique, bool bRecurse,
                               CEmbeddedFileInfo& record);
bool ExtractFromFileSpec(CRunFiles& files, host::CosObj fileSpec, LPCSTR folder, bool bUnique, bool bRecurse,
                         CEmbeddedFileInfo& record);
// Writes one stream into the folder under the name object's text made a
// valid file name ("Doc" when empty, "Unnamed" put before a leading '.'),
// unique on disk when asked, and describes the file written. The content is
// decoded and written block by block, so memory does not grow with it, and
// its digest and its PDF test (the record's head kind) are taken as it is
// written; the folder is made when it is missing. Between the blocks of a
// content longer than one the host's cancel is asked: the user's cancel
// removes the partial file and is raised. Nothing at a taken name is replaced
// or written through (a link counts as taken: the next numbered name is
// used). Content the host cannot decode to its end is kept as far as it
// was decoded, and named as incomplete. Each problem (no content, content
// that cannot be opened, a file that cannot be created, written or closed
// completely, which is then removed) is kept for
// TakePendingExtractionErrors; the result is false when no file was
// written.
bool ExtractEmbeddedFileToFolder(CRunFiles& files, host::CosObj stream, host::CosObj nameObject, LPCSTR folder, bool bUnique,
                                 LPCSTR description, CEmbeddedFileInfo& record, bool bRecurse);
