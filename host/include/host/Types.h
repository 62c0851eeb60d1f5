// Basic types of the host interface: atoms, error codes, fixed-point
// geometry, 32-bit handles and 8-byte references.
//
// Handles: documents, pages, page-content objects, Cos documents, files,
// streams, paths, file systems, cabinets, host texts, menus, toolbars,
// buttons, views, commands, cursors, word finders, words and fonts are 32-bit
// values. Each kind is its own scoped enum, so a page never passes where a
// document is expected; the value-initialised handle (`PDDoc{}`) is null.
// The stand-in host keeps the kind in the top byte of every handle it makes
// (see HandleKind), which makes a handle of the wrong kind detectable.
//
// References: bookmarks, actions, view destinations, annotations, file
// specifications, name trees, page labels, transitions, form fields and Cos
// objects are 8-byte values of two 32-bit words, passed by value:
//   (document handle, object number)               an indirect object
//   (document handle | 0x80000000, slot)           a direct object; the slot
//                                                  lives in a per-document
//                                                  table freed with the document
// One object always gives the same two words. The Cos null object is (0, 0);
// a reference is null when it equals it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

// 16-bit host atom: equal texts give equal atoms. kNullAtom names no text.
using ASAtom = uint16_t;
inline constexpr ASAtom kNullAtom = 0xFFFF;

// Host error code. Codes below 0x10000000 are not errors (the top four bits
// carry the severity); see HostError.h for the layout and the known codes.
using ASErrorCode = uint32_t;

// 16.16 signed fixed-point number.
using ASFixed = int32_t;
inline constexpr ASFixed kFixedOne = 0x10000;
// A stored coordinate that was never set.
inline constexpr ASFixed kFixedUnset = static_cast<ASFixed>(0x80000000u);

struct ASFixedPoint {
    ASFixed h = 0;
    ASFixed v = 0;
};

// Page-space rectangle; top >= bottom once normalised.
struct ASFixedRect {
    ASFixed left = 0;
    ASFixed top = 0;
    ASFixed right = 0;
    ASFixed bottom = 0;
};

// Maps (x, y) to (a*x + c*y + h, b*x + d*y + v).
struct ASFixedMatrix {
    ASFixed a = kFixedOne;
    ASFixed b = 0;
    ASFixed c = 0;
    ASFixed d = kFixedOne;
    ASFixed h = 0;
    ASFixed v = 0;
};

// Four corners of a (possibly rotated) word box.
struct ASFixedQuad {
    ASFixedPoint tl;
    ASFixedPoint tr;
    ASFixedPoint bl;
    ASFixedPoint br;
};

// Identifies the plug-in to the host; given at set-up, owner of everything
// the plug-in registers.
using ExtensionID = uint32_t;

// Encoding of 8-bit host text (ASExtra ScriptEncoding). The stand-in host
// answers kHostEncodingUTF8 for every script.
using ASHostEncoding = int32_t;
inline constexpr ASHostEncoding kHostEncodingUTF8 = 65001;

// A procedure of any signature, as tables store them.
using HostProc = void (*)();

// A table as the host hands it out: procedures indexed by selector. A slot
// may be null; selectors at or beyond selectorCount are not filled.
struct HostTable {
    uint32_t selectorCount = 0;
    const HostProc* procs = nullptr;
};
using HFT = const HostTable*;

// ---------------------------------------------------------------------------
// 32-bit handles.

enum class PDDoc : uint32_t {};
enum class PDPage : uint32_t {};
// Any page-content object: content, element, text, path, form, container,
// group, clip, font, colour space, extended graphics state. The aliases
// below only document which kind a call expects.
enum class PDEObject : uint32_t {};
using PDEContent = PDEObject;
using PDEElement = PDEObject;
using PDEText = PDEObject;
using PDEPath = PDEObject;
using PDEForm = PDEObject;
using PDEContainer = PDEObject;
using PDEGroup = PDEObject;
using PDEClip = PDEObject;
using PDEFont = PDEObject;
using PDEColorSpace = PDEObject;
using PDEExtGState = PDEObject;
enum class CosDoc : uint32_t {};
enum class ASFile : uint32_t {};
enum class ASStream : uint32_t {};
enum class ASPath : uint32_t {};
// 0 stands for the default file system wherever one is taken.
enum class ASFileSys : uint32_t {};
enum class ASCab : uint32_t {};
enum class ASText : uint32_t {};
enum class AVMenubar : uint32_t {};
enum class AVMenu : uint32_t {};
enum class AVMenuItem : uint32_t {};
enum class AVToolBar : uint32_t {};
enum class AVToolButton : uint32_t {};
// A document view (a document shown in a window).
enum class AVDoc : uint32_t {};
enum class AVPageView : uint32_t {};
enum class AVCommand : uint32_t {};
enum class AVCursor : uint32_t {};
enum class PDWordFinder : uint32_t {};
enum class PDWord : uint32_t {};
// A host font made from a font's Cos object (PDModel FontFromCosObj).
enum class PDFont : uint32_t {};

// Whether a handle is null.
template <class Handle>
constexpr bool IsNull(Handle handle)
{
    return static_cast<uint32_t>(handle) == 0;
}

// The kinds the stand-in host keeps in the top byte of its handles.
enum class HandleKind : uint8_t {
    Document = 0x01,
    Page = 0x02,
    PDEObject = 0x03,
    CosDoc = 0x04,
    File = 0x05,
    Stream = 0x06,
    Path = 0x07,
    FileSys = 0x08,
    Cabinet = 0x09,
    Text = 0x0A,
    Menubar = 0x0B,
    Menu = 0x0C,
    MenuItem = 0x0D,
    ToolBar = 0x0E,
    ToolButton = 0x0F,
    DocView = 0x10,
    PageView = 0x11,
    Command = 0x12,
    Cursor = 0x13,
    WordFinder = 0x14,
    Word = 0x15,
    Font = 0x16,
};

// ---------------------------------------------------------------------------
// 8-byte references.

template <class Tag>
struct Ref64 {
    // Document handle; with 0x80000000 for a direct object.
    uint32_t a = 0;
    // Object number of an indirect object, or slot of a direct one.
    uint32_t b = 0;

    bool IsNull() const { return a == 0 && b == 0; }
    friend bool operator==(Ref64 x, Ref64 y) { return x.a == y.a && x.b == y.b; }
    friend bool operator!=(Ref64 x, Ref64 y) { return !(x == y); }
};

inline constexpr uint32_t kDirectRefFlag = 0x80000000u;

using CosObj = Ref64<struct CosObjTag>;
using PDBookmark = Ref64<struct PDBookmarkTag>;
using PDAction = Ref64<struct PDActionTag>;
using PDViewDestination = Ref64<struct PDViewDestinationTag>;
using PDAnnot = Ref64<struct PDAnnotTag>;
using PDLinkAnnot = PDAnnot;
using PDFileSpec = Ref64<struct PDFileSpecTag>;
using PDNameTree = Ref64<struct PDNameTreeTag>;
using PDPageLabel = Ref64<struct PDPageLabelTag>;
using PDTransition = Ref64<struct PDTransitionTag>;
using FormField = Ref64<struct FormFieldTag>;

// The same two words seen as another kind of reference (a bookmark and its
// Cos object share them).
template <class To, class From>
constexpr To RefCast(From from)
{
    To to;
    to.a = from.a;
    to.b = from.b;
    return to;
}

// Cos object types (Cos ObjType).
enum CosType : int32_t {
    kCosNull = 0,
    kCosInteger = 1,
    kCosFixed = 2,
    kCosBoolean = 3,
    kCosName = 4,
    kCosString = 5,
    kCosDict = 6,
    kCosArray = 7,
    kCosStream = 8,
};

// Value types of cabinet entries (ASExtra CabValueType).
enum ASCabValueType : int32_t {
    kCabNone = 0,  // no entry under the key
    kCabBool = 1,
    kCabInteger = 2,
    kCabDouble = 3,
    kCabAtom = 4,
    kCabText = 5,
    kCabString = 6,  // 8-bit string in host memory
    kCabCabinet = 7,
    kCabPointer = 8,  // pointer typed by a name ("PDDoc", "AVDoc", "AVCursor")
    kCabNull = 9,
};

}  // namespace host
