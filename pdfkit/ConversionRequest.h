// CConversionRequest: what a walk over the host's conversion handlers
// carries, and the walks themselves. A to-PDF walk (ImportConverterEnumProc)
// converts the file at the path into a new document that the request's
// wrapper then owns; a from-PDF walk (ExportConverterEnumProc) writes the
// wrapper's document to the path. Either picks the handler whose unique name
// equals the converter name (ignoring case) when one is given, else the first
// handler that lists the extension (ignoring case), runs it once and stops.
#pragma once

#include "host/Records.h"
#include "mfc/Array.h"
#include "mfc/String.h"

class CAcrobatDoc;

class CConversionRequest {
public:
    // Borrowed: the wrapper that gives or receives the document.
    CAcrobatDoc* m_pDocument = nullptr;
    CString m_strPath;
    // Without the dot.
    CString m_strExtension;
    // Empty: choose by extension.
    CString m_strConverterName;
    // Set by the walk: a handler converted successfully.
    bool m_bDone = false;
    // Set by the walk: the reason the handler reported for a failed
    // conversion (the last error it reported), empty when it gave none.
    CString m_strFailure;
};

// Host callbacks (client data: a CConversionRequest); true to go on with the
// next handler. Host errors inside them end the walk with m_bDone false.
bool ImportConverterEnumProc(const host::AVConversionHandlerRecord* handler, void* request);
bool ExportConverterEnumProc(const host::AVConversionHandlerRecord* handler, void* request);
// The procedure wrapped for the host with the plug-in's identifier.
host::AVConversionEnumProc WrapConversionEnumProc(host::AVConversionEnumProc proc);

// Appends each non-empty extension of the handler's file types, in order;
// true when the list is not empty afterwards.
bool CollectConverterExtensions(const host::AVConversionHandlerRecord* handler, CStringArray& list);
// Every extension the host's to-PDF handlers that can convert list
// (duplicates kept). True.
bool CollectConvertibleExtensions(CStringArray& list);
