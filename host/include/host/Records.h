// Records and procedure types exchanged with the host.
//
// Fields keep the order of the host's records; pointer fields take the
// native width, so offsets differ from the 32-bit layout. Every record that
// starts with a size holds sizeof(record) of the struct below, never a byte
// count of another layout; zero-initialise a record ({}) before filling it.
#pragma once

#include "host/Types.h"

namespace host {

struct HostProgressMonitor;
struct AVConversionHandlerRecord;
struct AVCommandHandlerRecord;

// --- Procedure types ------------------------------------------------------

// Exception frames (Core PushFrame): the restore procedure never returns.
struct HostExceptionFrame;
using RestoreFrameProc = void (*)(HostExceptionFrame* frame);

// Entry, set-up and handshake.
struct PlugInSetupData;
struct PlugInHandshakeData;
using PlugInSetupProc = bool (*)(uint32_t handshakeVersion, PlugInSetupData* data);
using PlugInHandshakeProc = bool (*)(uint32_t handshakeVersion, PlugInHandshakeData* data);
using PlugInBoolProc = bool (*)();
// The module's only exported entry, "PlugInMain". platformData points at
// two 32-bit words the plug-in keeps.
using PlugInMainProc = bool (*)(uint32_t hostHandshakeVersion, uint32_t* handshakeVersion,
                                PlugInSetupProc* setupProc, const uint32_t* platformData);

// Answers true when the user asked to cancel.
using HostCancelProc = bool (*)(void* client);
// Password prompt when a document opens (PDModel DocOpen); none is passed.
using PDAuthProc = bool (*)(PDDoc doc);
// Enumerations: each returns true to go on.
using CosDictEnumProc = bool (*)(CosObj key, CosObj value, void* client);
using PDNameTreeEnumProc = bool (*)(CosObj key, CosObj value, void* client);
using PDWordProc = bool (*)(PDWordFinder finder, PDWord word, int32_t pageIndex, void* client);
using CabEnumProc = bool (*)(ASCab cab, const char* key, void* client);
using FormFieldEnumProc = bool (*)(FormField field, void* client);
using AVConversionEnumProc = bool (*)(const AVConversionHandlerRecord* handler, void* client);
// Frees a typed pointer held by a cabinet when its entry goes.
using CabPointerDestroyProc = void (*)(void* pointer);
// Viewer procedures.
using AVNotificationProc = void (*)(void* client);
using AVIdleProc = void (*)(void* client);
using AVExecuteProc = void (*)(void* client);
using AVComputeEnabledProc = bool (*)(void* client);
// Report of a conversion: type 0 note, 1 warning, other error.
using AVConversionReportProc = void (*)(int32_t reportType, ASErrorCode code, ASText message,
                                        void* client);
// Cancel procedure of a batch command (AcroView CommandCancelProc): true
// when the command is to stop.
using AVCommandCancelProc = bool (*)(AVCommand command);
// Report procedure of a batch command; called (2, error code, 0, 0, 0,
// command) after the command's work raised.
using AVCommandReportProc = void (*)(int32_t reportType, ASErrorCode code, ASText message,
                                     void* reserved1, void* reserved2, AVCommand command);

// --- Exception frame (Core PushFrame / PopFrame) -------------------------

struct HostExceptionFrame {
    // Written by the host before it calls the restore procedure.
    ASErrorCode errorCode = 0;
    // Free for the pushing side (the plug-in keeps nothing here).
    void* owner = nullptr;
};

// --- Set-up and handshake -------------------------------------------------

// Filled by the host, read and completed by the set-up procedure.
struct PlugInSetupData {
    uint32_t version = 0;            // must be 0x20000
    ExtensionID extension = 0;
    HFT core = nullptr;              // the Core table
    PlugInHandshakeProc handshake = nullptr;  // written by set-up
};

// Filled by the handshake; the first two fields are the host's.
struct PlugInHandshakeData {
    uint32_t size = 0;
    uint16_t hostFlags = 0;
    ASAtom extensionName = kNullAtom;
    PlugInBoolProc exportTables = nullptr;
    PlugInBoolProc importReplaceAndRegister = nullptr;
    PlugInBoolProc init = nullptr;
    PlugInBoolProc unload = nullptr;
};

inline constexpr uint32_t kHandshakeVersion = 0x20000;

// --- Progress monitor (AcroView DocProgressMonitor, CommandProgressMonitor)

// Each procedure may be null; each takes the monitor's client data last.
struct HostProgressMonitor {
    uint32_t size = 0;
    void (*beginOperation)(void* client) = nullptr;
    void (*endOperation)(void* client) = nullptr;
    void (*setDuration)(int32_t duration, void* client) = nullptr;
    void (*setCurrentValue)(int32_t value, void* client) = nullptr;
    int32_t (*getDuration)(void* client) = nullptr;
    int32_t (*getCurrentValue)(void* client) = nullptr;
    void (*setText)(ASText text, void* client) = nullptr;
};

// --- Files (AcroSupport) --------------------------------------------------

// Open modes (AcroSupport OpenFile). kFileWrite without kFileRead writes a
// sibling temporary file that replaces the target when it is closed cleanly.
inline constexpr uint16_t kFileRead = 1;
inline constexpr uint16_t kFileWrite = 2;
inline constexpr uint16_t kFileCreate = 4;

// Host time: six 16-bit fields, local time.
struct ASTimeRecord {
    int16_t year = 0;
    int16_t month = 0;
    int16_t day = 0;
    int16_t hour = 0;
    int16_t minute = 0;
    int16_t second = 0;
};

inline constexpr uint16_t kItemFile = 0;
inline constexpr uint16_t kItemFolder = 1;

// File-system item properties (AcroSupport GetItemProperties). The caller
// presets size.
struct ASFileSysItemProps {
    uint32_t size = 0;
    uint16_t isThere = 0;
    uint16_t type = 0;                // kItemFile or kItemFolder
    uint32_t fileSizeHigh = 0;
    uint32_t fileSize = 0;
    uint16_t creationDateKnown = 0;
    ASTimeRecord creationDate;
    uint16_t modDateKnown = 0;
    ASTimeRecord modDate;
};

// --- Documents (PDModel) --------------------------------------------------

// Save parameters (PDModel DocSaveWithParams).
struct PDDocSaveParams {
    uint32_t size = 0;
    uint16_t saveFlags = 0;
    ASPath newPath{};
    ASFileSys fileSys{};
    HostProgressMonitor* monitor = nullptr;
    void* monitorClient = nullptr;
    HostCancelProc cancelProc = nullptr;
    void* cancelClient = nullptr;
    HostProc preSaveProc = nullptr;
    void* preSaveClient = nullptr;
    HostProc offsetProc = nullptr;
    void* offsetClient = nullptr;
    int16_t major = 0;                // PDF version to write
    int16_t minor = 0;
    uint32_t reserved[6] = {};
};

// Insert flags (PDModel DocInsertPages): also copy the source's bookmarks
// that lead into the inserted pages.
inline constexpr uint16_t kInsertBookmarks = 0x01;

// Save flags (PDModel DocSave, PDDocSaveParams saveFlags).
inline constexpr uint16_t kSaveFull = 0x01;
inline constexpr uint16_t kSaveLinearized = 0x04;
inline constexpr uint16_t kSaveCollectGarbage = 0x20;
// A full save with garbage collection (33).
inline constexpr uint16_t kSaveFullCollectingGarbage = kSaveFull | kSaveCollectGarbage;
// The same, linearized (0x25).
inline constexpr uint16_t kSaveFullLinearized = kSaveFullCollectingGarbage | kSaveLinearized;

// Document flags (PDModel DocFlags, DocSetFlags).
inline constexpr uint32_t kDocNeedsSave = 0x001;
inline constexpr uint32_t kDocRequiresFullSave = 0x002;
inline constexpr uint32_t kDocDeleteOnClose = 0x008;
inline constexpr uint32_t kDocLinearized = 0x400;
inline constexpr uint32_t kDocOptimized = 0x800;
// The document opened without pages of its file that the PDF engine cannot
// read (this platform's host opens such a file without them), so its file
// holds more pages than the document shows.
inline constexpr uint32_t kDocPagesLeftOut = 0x10000;

// Modes of ASExtra CabMergeKeys: the source's keys replace the target's, or
// the target's existing keys are kept (the 0x2 bit).
inline constexpr int32_t kCabMergeReplacing = 4;
inline constexpr int32_t kCabMergeKeepingExisting = 6;

// Write-to-path parameters (PDModel DocWriteToPath).
struct PDDocWriteParams {
    uint32_t size = 0;
    ASPath path{};
    ASFileSys fileSys{};
    uint32_t reserved[4] = {};
    int16_t option = 0;               // callers pass 1
};

// Parameters of an embedded file (PDModel FileSpecEmbeddedParams); the
// caller presets size.
struct PDEmbeddedFileParams {
    uint32_t size = 0;
    // "Size" of the file's parameters, else the decoded stream's length.
    int32_t fileSize = 0;
    // PDF date texts as stored ("D:20240131120000Z"); empty when missing.
    char creationDate[48] = {};
    char modDate[48] = {};
    // The MD5 checksum stored with the file.
    uint16_t hasChecksum = 0;
    uint8_t checksum[16] = {};
    // "Subtype" of the stream (a MIME type, "#2F" read back as '/').
    char mimeType[128] = {};
};

// Colour of an annotation or bookmark: colour space (1 RGB) and up to four
// 16.16 components.
struct PDColourValue {
    int32_t space = 0;
    ASFixed components[4] = {};
};

// Border of a link annotation.
struct PDLinkBorder {
    ASFixed hCornerRadius = 0;
    ASFixed vCornerRadius = 0;
    ASFixed width = 0;
    int32_t dashCount = 0;
    ASFixed dashes[10] = {};
};

// "Standard" security data (PDModel DocNewSecurityData), made by the host.
struct StdSecurityData {
    uint32_t size = 0;
    uint16_t hasOpenPassword = 0;
    uint16_t openPasswordChanged = 0;   // callers write the same value again
    char openPassword[256] = {};
    uint16_t hasPermsPassword = 0;
    uint16_t permsPasswordChanged = 0;
    char permsPassword[256] = {};
    uint32_t permissions = 0;
    uint32_t keyLength = 0;             // in bytes: 5, 16 or 32
    uint32_t cipher = 0;                // kStdCipher...; preset by the host
    uint32_t reserved = 0;
};

// Ciphers of StdSecurityData: 5-byte keys are always RC4, 32-byte keys AES;
// 16-byte keys are AES unless kStdCipherRC4 is asked.
inline constexpr uint32_t kStdCipherDefault = 0;
inline constexpr uint32_t kStdCipherRC4 = 1;
inline constexpr uint32_t kStdCipherAES = 2;

// Permission requests (PDModel DocPermRequest).
inline constexpr int32_t kPermObjDoc = 1;
inline constexpr int32_t kPermObjPage = 2;
inline constexpr int32_t kPermObjForm = 7;
// Operations asked about: change the document, copy from it.
inline constexpr int32_t kPermOpModify = 4;
inline constexpr int32_t kPermOpCopy = 5;

// --- Page content (PDFEditRead, PDFEditWrite) ----------------------------

struct PDEColourSpec {
    PDEColorSpace space{};
    ASFixed components[4] = {};
};

struct PDEDash {
    ASFixed phase = 0;
    int32_t count = 0;
    ASFixed dashes[11] = {};
};

// Graphics state of a text run or path; setFlags says which fields count.
struct PDEGraphicState {
    uint32_t setFlags = 0;
    PDEColourSpec fill;
    PDEColourSpec stroke;
    ASFixed lineWidth = 0;
    ASFixed miterLimit = 0;
    ASFixed flatness = 0;
    int32_t lineCap = 0;
    int32_t lineJoin = 0;
    PDEDash dash;
    ASAtom renderIntent = kNullAtom;
    PDEExtGState extGState{};
};

struct PDETextState {
    uint32_t setFlags = 0;
    ASFixed charSpacing = 0;
    ASFixed wordSpacing = 0;
    int32_t renderMode = 0;
    ASFixed fontSize = 0;
    ASFixed hScale = 0;
    ASFixed textRise = 0;
};

struct PDEFontAttrs {
    ASAtom name = kNullAtom;
    ASAtom type = kNullAtom;          // "Type1", "TrueType", ...
    ASAtom charSet = kNullAtom;
    ASAtom encoding = kNullAtom;      // "WinAnsiEncoding", ...
    uint16_t flags = 0;
    ASFixedRect fontBBox;
    int16_t missingWidth = 0;
    int16_t stemV = 0;
    int16_t stemH = 0;
    int16_t capHeight = 0;
    int16_t xHeight = 0;
    int16_t ascent = 0;
    int16_t descent = 0;
    int16_t leading = 0;
    int16_t maxWidth = 0;
    int16_t avgWidth = 0;
    int16_t italicAngle = 0;
    int16_t reserved[9] = {};
};

// Attributes read before content becomes a stream; the plug-in passes them
// on unread.
struct PDEContentAttrs {
    uint32_t flags = 0;
    ASFixedRect bbox;
    ASFixedMatrix matrix;
    CosObj formMatrix;
    uint32_t reserved[8] = {};
};

// Page-content element types (PDFEditRead ElementType).
inline constexpr int32_t kPDEText = 1;
inline constexpr int32_t kPDEImage = 3;
inline constexpr int32_t kPDEForm = 4;
inline constexpr int32_t kPDEPostScript = 5;
inline constexpr int32_t kPDEContainer = 12;
inline constexpr int32_t kPDEShading = 16;
inline constexpr int32_t kPDEGroup = 17;

// Insertion indexes of content elements.
inline constexpr int32_t kPDEBeforeFirst = -1;
inline constexpr int32_t kPDEAfterLast = 0x7FFFFFFE;

// --- Viewer (AcroView) ----------------------------------------------------

// One file type a conversion handler reads or writes.
struct AVFileDescRecord {
    char extension[32] = {};
    uint32_t macFileType = 0;
    uint32_t macFileCreator = 0;
};

// A conversion handler as the host describes it to the enumerations.
struct AVConversionHandlerRecord {
    uint32_t size = 0;
    char uniqueId[256] = {};
    uint16_t canConvert = 0;          // 0: the handler is skipped
    uint16_t fileDescCount = 0;
    const AVFileDescRecord* fileDescs = nullptr;
    ASText description{};
    void* handlerData = nullptr;
};
using AVConversionHandler = const AVConversionHandlerRecord*;

// Settings / status of one conversion (AcroView ConvertToPDF, ConvertFromPDF).
struct AVConversionStatus {
    uint32_t size = 0;
    uint32_t flags = 0;
    AVConversionReportProc report = nullptr;
    void* reportClient = nullptr;
    void* reserved[2] = {};
};

// Batch-command handler record (AcroView RegisterCommandHandler).
struct AVCommandHandlerRecord {
    uint32_t size = 0;
    bool (*initialize)(AVCommandHandlerRecord* handler) = nullptr;
    void (*terminate)(AVCommandHandlerRecord* handler) = nullptr;
    void (*created)(AVCommand command) = nullptr;
    void (*destroyed)(AVCommand command) = nullptr;
    void* reserved = nullptr;
    uint16_t (*setParams)(AVCommand command, ASCab params) = nullptr;
    void (*getParams)(AVCommand command, ASCab params) = nullptr;
    void (*getProps)(AVCommand command, ASCab props) = nullptr;
    uint16_t (*showDialog)(AVCommand command) = nullptr;
    uint16_t (*work)(AVCommand command) = nullptr;
    uint16_t (*cancel)(AVCommand command) = nullptr;
    uint16_t (*reset)(AVCommand command) = nullptr;
    uint16_t (*preflightSequence)(AVCommand command) = nullptr;
    uint16_t (*preflightFile)(AVCommand command, PDDoc doc) = nullptr;
    uint16_t (*postflightFile)(AVCommand command, PDDoc doc) = nullptr;
    uint16_t (*postflightSequence)(AVCommand command) = nullptr;
    void* reserved2 = nullptr;
};

// Batch statuses.
inline constexpr uint16_t kCommandReady = 0;
inline constexpr uint16_t kCommandWorking = 1;
inline constexpr uint16_t kCommandDone = 2;
inline constexpr uint16_t kCommandCancelled = 3;
inline constexpr uint16_t kCommandInError = 4;

// "UIPolicy" values of a command's configuration: interactive shows every
// dialog; prompt-once lets a sequence show the parameter dialog before it
// starts; silent shows none.
inline constexpr int32_t kUIPolicyInteractive = 0;
inline constexpr int32_t kUIPolicyPromptOnce = 1;
inline constexpr int32_t kUIPolicyErrorsOnly = 2;
inline constexpr int32_t kUIPolicySilent = 3;

// Conversion results (AcroView ConvertToPDF, ConvertFromPDF).
inline constexpr int32_t kConversionFailed = 0;
inline constexpr int32_t kConversionSuccess = 1;
inline constexpr int32_t kConversionCancelled = 2;

// Opening a document in a view (AcroView OpenDocView).
struct AVDocOpenParams {
    uint32_t size = 0;
    uint16_t useVisible = 0;          // 1: visible says whether the view shows
    uint16_t visible = 0;
    uint32_t reserved[8] = {};
};

// Parameters of the host's choose-folder dialog (AcroView ChooseFolderDialog).
struct AVFolderDialogParams {
    uint32_t size = 0;
    void* parentWindow = nullptr;
    ASText title{};
    ASFileSys fileSys{};
    ASPath initialFolder{};
    uint32_t flags = 0;
    uint32_t reserved[6] = {};
};

// Parameters of the host's file-open dialog (AcroView FileOpenDialog).
struct AVOpenFileDialogParams {
    uint32_t size = 0;
    uint32_t flags = 0;               // kOpenDialog... bits
    void* parentWindow = nullptr;
    ASText title{};
    ASFileSys fileSys{};              // of initialFolder; null: the default one
    ASPath initialFolder{};
    uint32_t reserved[6] = {};
};

// Flags of the file-open dialog: several files may be chosen; every chosen
// file must exist (3: both, as a batch sequence asks for its inputs).
inline constexpr uint32_t kOpenDialogMultiple = 0x1;
inline constexpr uint32_t kOpenDialogMustExist = 0x2;

// Settings of one run of the host's PDF optimizer (AcroView
// OptimizerLoadPreset fills the settings, OptimizerRun writes the file).
struct PDFOptimizerParams {
    uint32_t size = 0;
    ASPath destination{};             // null: the document's own file
    ASFileSys fileSys{};              // of destination; null: the default one
    HostProgressMonitor* monitor = nullptr;
    void* monitorClient = nullptr;
    // What a preset fills in.
    uint32_t options = 0;             // kOptimize... bits
    int32_t compressionLevel = 0;     // 1 (fast) .. 9 (small); 0: the default
    uint32_t reserved[8] = {};
};

// Optimizer options: compress every stream; pack objects into object
// streams; compress streams already compressed again at the preset's level;
// write a linearized file (fast web view); drop the document's metadata
// stream and information entries other than the title. Unused objects are
// always left out.
inline constexpr uint32_t kOptimizeCompressStreams = 0x01;
inline constexpr uint32_t kOptimizeObjectStreams = 0x02;
inline constexpr uint32_t kOptimizeRecompress = 0x04;
inline constexpr uint32_t kOptimizeLinearize = 0x08;
inline constexpr uint32_t kOptimizeDropMetadata = 0x10;

// Position of a toolbar (AcroView ToolbarSetPosition).
struct AVToolBarPosition {
    uint32_t size = 0;
    uint32_t inDocument = 0;
    const char* windowName = nullptr;
    int32_t layout = 0;
    int32_t stackIndex = 0;
    int32_t offset = 0;
    int32_t windowRect[4] = {};
    uint32_t reserved[3] = {};
};

}  // namespace host
