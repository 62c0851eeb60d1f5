/*
 * Runs a JavaScript text against a document with the MuJS engine, under a memory and a time limit.
 * Run builds a Context that the allocator and the script's functions share, lets Setup create app,
 * console and the document object, and then runs the script with that object as its this.
 * Afterwards WriteBackInfo stores what the script changed in this.info. Host code runs inside
 * Guarded, so that its exceptions become script errors and do not cross the engine's frames. A
 * failure ends up as text in the caller's error and in the transcript.
 */
#include "internal/ScriptEngine.h"

#include "internal/Document.h"
#include "internal/DocumentInfo.h"
#include "internal/MuObjects.h"
#include "internal/FormFields.h"
#include "internal/FormFlattener.h"
#include "internal/HostImpl.h"
#include "internal/TextEncoding.h"

#include "host/HostError.h"
#include "host/Records.h"
#include "win32/JsonValue.h"
#include "win32/Transcript.h"
#include "win32/UiDriver.h"

#include <mujs.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace pdfhost {

namespace {

// 64 * 1,048,576 bytes; ErrorText shifts it back by 20 to print 64 MB.
constexpr size_t kMemoryLimit = size_t(64) << 20;
constexpr int kTimeLimitSeconds = 30;
// The longest key of the document information a script may write.
constexpr size_t kMaxInfoKeyLength = 127;
// What a script meets when the document's security refuses a change.
constexpr char kNotAllowedName[] = "NotAllowedError";
constexpr char kNotAllowedMessage[] = "Security settings prevent access to this property or method.";

// What the script's functions reach. The engine jumps (longjmp) out of our
// functions on its errors, so those functions keep nothing with a
// destructor on their own frames: texts go through here.
struct Context {
    Document* doc = nullptr;
    // Has to be set before the engine state is created, because Allocate compares it with the
    // clock from the first block on.
    std::chrono::steady_clock::time_point deadline;
    size_t allocated = 0;
    bool outOfMemory = false;
    bool outOfTime = false;
    // The entries as they were before the script: Setup builds this.info from them, and
    // WriteBackInfo compares the later entries with them.
    std::vector<std::pair<std::string, std::string>> info;
    // The string entries of this.info after the script.
    std::vector<std::pair<std::string, std::string>> infoAfter;
    std::string fileName;
    // Each element holds a reference, and its index is the __field number of a script object. The
    // list only grows while the script runs, so the numbers stay valid.
    std::vector<pdf_obj*> fields;
    std::string text;      // a text handed to the engine
    std::string failure;   // why a host call failed
    // What the document's security lets the script change: its pages and
    // information, and its form fields' values.
    bool mayModify = true;
    bool mayFillIn = true;
    // Set once the script's objects are built: from then on a change the
    // security refuses is an error the script sees.
    bool guarded = false;

    // Run declares the Context before the engine state and frees the state first, so the allocator
    // still has it for the last blocks.
    ~Context()
    {
        for (pdf_obj* field : fields)
            pdf_drop_obj(MuCtx(), field);
    }
};

Context& ContextOf(js_State* J)
{
    return *static_cast<Context*>(js_getcontext(J));
}

// Blocks carry their size in front, so the total stays known.
struct alignas(16) BlockHeader {
    size_t size;
};

// Serves the engine's requests to allocate, grow and free. Freeing comes before the limits are
// looked at, so the engine can still be taken down after one was passed. When growing is refused,
// the old block and the total stay as they were.
void* Allocate(void* memctx, void* ptr, int size)
{
    auto* context = static_cast<Context*>(memctx);
    BlockHeader* header = ptr != nullptr ? static_cast<BlockHeader*>(ptr) - 1 : nullptr;
    if (size <= 0) {
        if (header != nullptr) {
            context->allocated -= header->size;
            std::free(header);
        }
        return nullptr;
    }
    size_t old = header != nullptr ? header->size : 0;
    // The old size is taken off first, as the new block replaces the old: with 1,000 bytes in use,
    // growing 100 to 300 counts as 1,200. The headers are not counted.
    if (context->allocated - old + static_cast<size_t>(size) > kMemoryLimit) {
        context->outOfMemory = true;
        return nullptr;
    }
    if (std::chrono::steady_clock::now() > context->deadline) {
        context->outOfTime = true;
        return nullptr;
    }
    auto* block = static_cast<BlockHeader*>(std::realloc(header, sizeof(BlockHeader) + static_cast<size_t>(size)));
    if (block == nullptr)
        return nullptr;
    block->size = static_cast<size_t>(size);
    context->allocated = context->allocated - old + static_cast<size_t>(size);
    return block + 1;
}

// Runs work, turning any host failure into Context::failure; false then.
template <class Work>
bool Guarded(Context& context, Work&& work)
{
    // The work must not call the engine, since a jump out of it would skip the destructors of its
    // objects. Callers raise the script error after this returns, when those objects are gone.
    try {
        work();
        return true;
    } catch (const std::exception& error) {
        context.failure = error.what();
    } catch (...) {
        context.failure = "the host failed";
    }
    return false;
}

// Throws the host's security error into the script.
void ThrowNotAllowed(js_State* J)
{
    // Builds an ordinary error and overwrites its name, so that a script can tell the refusal by
    // error.name. The throw does not return.
    js_newerror(J, kNotAllowedMessage);
    js_pushstring(J, kNotAllowedName);
    js_setproperty(J, -2, "name");
    js_throw(J);
}

// Returns only if the change is allowed, so callers place it ahead of whatever they change.
void RequireModify(js_State* J)
{
    Context& context = ContextOf(J);
    if (context.guarded && !context.mayModify)
        ThrowNotAllowed(J);
}

// Setting or deleting an entry of this.info, and replacing this.info: the
// value stays the engine's to store (0) once the security allows it.
int InfoPut(js_State* J, void*, const char*)
{
    RequireModify(J);
    return 0;
}

int DocPut(js_State* J, void*, const char* name)
{
    // Other properties set on the document object stay with the script and are not written to the
    // document.
    if (std::strcmp(name, "info") == 0)
        RequireModify(J);
    return 0;
}

// --- this (the document) -------------------------------------------------------

void DocNumPages(js_State* J)
{
    Context& context = ContextOf(J);
    int pages = 0;
    if (!Guarded(context, [&] { pages = context.doc->PageCount(); }))
        js_error(J, "%s", context.failure.c_str());
    js_pushnumber(J, pages);
}

// Pages count from 0 and the last one is included. In a document of 5 pages, no argument means 0
// to 4, a single 2 means page 2 alone, and 3 with 5 is a range error because 5 is past the end.
// The third argument is not read.
void DocFlattenPages(js_State* J)
{
    RequireModify(J);
    Context& context = ContextOf(J);
    bool hasFirst = js_isdefined(J, 1);
    bool hasLast = js_isdefined(J, 2);
    double first = hasFirst ? js_tonumber(J, 1) : 0;
    double last = hasLast ? js_tonumber(J, 2) : first;
    int pages = 0;
    if (!Guarded(context, [&] { pages = context.doc->PageCount(); }))
        js_error(J, "%s", context.failure.c_str());
    if (!hasFirst)
        last = pages - 1;
    // Checked while still doubles: converting a number outside the range of int is undefined, and
    // 1.5 would quietly become page 1. A document without pages gives a last page of -1 and ends
    // here too.
    if (std::isnan(first) || std::isnan(last) || first < 0 || last < first || last >= pages || first != std::floor(first) ||
        last != std::floor(last))
        js_rangeerror(J, "flattenPages: pages %g to %g of a document of %d pages", first, last, pages);
    if (!Guarded(context, [&] { FormFlattener::FlattenPages(*context.doc, static_cast<int>(first), static_cast<int>(last)); }))
        js_error(J, "flattenPages: %s", context.failure.c_str());
    js_pushundefined(J);
}

// The accessors can be called on an object that getField did not make. It lacks a __field number,
// so the index becomes -1 and a type error follows, which does not return.
int FieldIndex(js_State* J)
{
    js_getproperty(J, 0, "__field");
    int index = js_isnumber(J, -1) ? js_tointeger(J, -1) : -1;
    js_pop(J, 1);
    Context& context = ContextOf(J);
    if (index < 0 || index >= static_cast<int>(context.fields.size()))
        js_typeerror(J, "not a field");
    return index;
}

void FieldGetValue(js_State* J)
{
    int index = FieldIndex(J);
    Context& context = ContextOf(J);
    pdf_obj* field = context.fields[static_cast<size_t>(index)];
    // Read from the field at each access, so a value set a moment ago is what the script gets
    // back.
    if (!Guarded(context, [&] { context.text = FormFields::ValueText(field); }))
        js_error(J, "%s", context.failure.c_str());
    js_pushstring(J, context.text.c_str());
}

void FieldSetValue(js_State* J)
{
    int index = FieldIndex(J);
    const char* value = js_tostring(J, 1);
    Context& context = ContextOf(J);
    // Filling in a field has a permission of its own, apart from the one for pages and
    // information.
    if (context.guarded && !context.mayFillIn)
        ThrowNotAllowed(J);
    pdf_obj* field = context.fields[static_cast<size_t>(index)];
    bool ok = Guarded(context, [&] {
        fz_context* ctx = MuCtx();
        pdf_document* pdf = context.doc->Pdf();
        // The last argument tells the engine to leave out the field's trigger events, so setting a
        // value here does not start the document's own scripts.
        Mu(ctx, "setting a field value", [&] { pdf_set_field_value(ctx, pdf, field, value, 1); });
    });
    if (!ok)
        js_error(J, "%s", context.failure.c_str());
    js_pushundefined(J);
}

// FT may stand on a parent field, hence the inherited lookup. The format numbers its flag bits
// from 1, so bit 18 is 1 << 17. The push button bit is tested before the radio bit: 0x10000 gives
// button, 0x8000 radiobutton and 0 checkbox.
const char* FieldType(pdf_obj* field)
{
    fz_context* ctx = MuCtx();
    pdf_obj* type = mu::DictGetInheritable(field, PDF_NAME(FT));
    int flags = FormFields::Flags(field);
    if (pdf_name_eq(ctx, type, PDF_NAME(Tx)))
        return "text";
    if (pdf_name_eq(ctx, type, PDF_NAME(Ch)))
        return (flags & (1 << 17)) != 0 ? "combobox" : "listbox";
    if (pdf_name_eq(ctx, type, PDF_NAME(Sig)))
        return "signature";
    if (pdf_name_eq(ctx, type, PDF_NAME(Btn))) {
        if ((flags & (1 << 16)) != 0)
            return "button";
        return (flags & (1 << 15)) != 0 ? "radiobutton" : "checkbox";
    }
    return "";
}

// Gives null for an unknown name. Each call that finds a field adds another reference to the
// Context's list, even for a field asked for before.
void DocGetField(js_State* J)
{
    const char* name = js_tostring(J, 1);
    Context& context = ContextOf(J);
    pdf_obj* field = nullptr;
    if (!Guarded(context, [&] {
            field = FormFields::FindByName(*context.doc, name);
            if (field != nullptr) {
                // Kept in the Context before the engine builds the object, so the reference is
                // still dropped if that building jumps away.
                context.fields.push_back(pdf_keep_obj(MuCtx(), field));
                context.text = FieldType(field);
            }
        }))
        js_error(J, "%s", context.failure.c_str());
    if (field == nullptr) {
        js_pushnull(J);
        return;
    }
    js_newobject(J);
    js_pushstring(J, name);
    js_defproperty(J, -2, "name", JS_READONLY);
    js_pushstring(J, context.text.c_str());
    js_defproperty(J, -2, "type", JS_READONLY);
    js_pushnumber(J, static_cast<double>(context.fields.size() - 1));
    // Read-only, fixed and not enumerated, so ordinary script code neither changes the number nor
    // meets it in a loop.
    js_defproperty(J, -2, "__field", JS_READONLY | JS_DONTENUM | JS_DONTCONF);
    js_newcfunction(J, FieldGetValue, "value", 0);
    js_newcfunction(J, FieldSetValue, "value", 1);
    // The getter lies at -2 and the setter above it, which puts the object they are defined on at
    // -3.
    js_defaccessor(J, -3, "value", JS_DONTCONF);
}

// --- app and console ---------------------------------------------------------------

void AppAlert(js_State* J)
{
    const char* message = "";
    int type = 0;
    if (js_isobject(J, 1) && !js_isstring(J, 1)) {
        js_getproperty(J, 1, "cMsg");
        // The property is left on the stack, which keeps the text that message points to alive
        // while nType is read.
        message = js_isdefined(J, -1) ? js_tostring(J, -1) : "";
        js_getproperty(J, 1, "nType");
        type = js_isdefined(J, -1) ? js_tointeger(J, -1) : 0;
    } else {
        message = js_isdefined(J, 1) ? js_tostring(J, 1) : "";
        type = js_isdefined(J, 3) ? js_tointeger(J, 3) : 0;
    }
    Context& context = ContextOf(J);
    // Stays 1 if asking fails, as the result of Guarded is not looked at and the script simply
    // goes on.
    int answer = 1;
    Guarded(context, [&] {
        win32::UiPrompt prompt;
        prompt.caption = CurrentHost().config.appName;
        prompt.text = message;
        if (type == 0) {
            prompt.kind = win32::UiKind::Note;
        } else {
            prompt.kind = win32::UiKind::MessageBox;
            prompt.buttons = type == 1 ? win32::UiSetOkCancel : type == 2 ? win32::UiSetYesNo : win32::UiSetYesNoCancel;
        }
        int button = win32::UiDriver::Instance().Ask(prompt).button;
        // OK gives 1, No 3, Yes 4 and any other button 2. A note of type 0 gives 1 however it was
        // closed.
        answer = button == win32::UiOk ? 1 : button == win32::UiNo ? 3 : button == win32::UiYes ? 4 : 2;
        if (type == 0)
            answer = 1;
    });
    js_pushnumber(J, answer);
}

void ConsolePrintln(js_State* J)
{
    const char* text = js_isdefined(J, 1) ? js_tostring(J, 1) : "";
    Context& context = ContextOf(J);
    Guarded(context, [&] { win32::Transcript::Instance().Write("CONSOLE " + win32::JsonQuote(text)); });
    js_pushundefined(J);
}

void Nothing(js_State* J)
{
    js_pushundefined(J);
}

// Expects the object that gets the function on top of the stack, and leaves it there.
void Function(js_State* J, js_CFunction function, const char* name, int length)
{
    js_newcfunction(J, function, name, length);
    js_setproperty(J, -2, name);
}

// Builds app, console and the document object (kept in the registry).
void Setup(js_State* J)
{
    // Called through js_pcall, so an engine error while building comes back to Run as a failure.
    Context& context = ContextOf(J);
    js_newobject(J);
    Function(J, AppAlert, "alert", 4);
    js_pushnumber(J, 10);
    js_setproperty(J, -2, "viewerVersion");
    js_pushstring(J, "UNIX");
    js_setproperty(J, -2, "platform");
    js_setglobal(J, "app");

    js_newobject(J);
    Function(J, ConsolePrintln, "println", 1);
    Function(J, Nothing, "show", 0);
    Function(J, Nothing, "hide", 0);
    Function(J, Nothing, "clear", 0);
    js_setglobal(J, "console");

    // Plain objects whose property changes the security may refuse.
    js_newobject(J);
    // The engine takes the empty object just pushed off the stack and makes it the prototype of
    // this one.
    js_newuserdatax(J, "doc", &context, nullptr, &DocPut, nullptr, nullptr);
    js_newcfunction(J, DocNumPages, "numPages", 0);
    // Stands in the setter's place, so numPages can be read but not set.
    js_pushundefined(J);
    js_defaccessor(J, -3, "numPages", JS_DONTCONF);
    js_pushnumber(J, 0);
    js_setproperty(J, -2, "pageNum");
    js_pushstring(J, context.fileName.c_str());
    js_setproperty(J, -2, "documentFileName");
    js_newobject(J);
    js_newuserdatax(J, "info", &context, nullptr, &InfoPut, &InfoPut, nullptr);
    for (const auto& entry : context.info) {
        js_pushstring(J, entry.second.c_str());
        js_setproperty(J, -2, entry.first.c_str());
    }
    js_setproperty(J, -2, "info");
    Function(J, DocFlattenPages, "flattenPages", 3);
    Function(J, DocGetField, "getField", 1);
    js_setregistry(J, "doc");
    // Comes last because filling this.info above passes through InfoPut and DocPut, which would
    // refuse it on a protected document.
    context.guarded = true;
    js_pushundefined(J);
}

// Reads the own string entries of this.info into Context::infoAfter.
void CollectInfo(js_State* J)
{
    Context& context = ContextOf(J);
    js_getregistry(J, "doc");
    js_getproperty(J, -1, "info");
    if (js_isobject(J, -1)) {
        js_pushiterator(J, -1, 1);
        const char* key = nullptr;
        while ((key = js_nextiterator(J, -1)) != nullptr) {
            // The key is copied into the Context before the value is fetched, since a getter may
            // run script code. If that throws, the half-filled entry does no harm, as
            // WriteBackInfo writes nothing after a failed collection.
            context.infoAfter.emplace_back(key, std::string());
            js_getproperty(J, -2, context.infoAfter.back().first.c_str());
            if (js_isstring(J, -1))
                context.infoAfter.back().second = js_tostring(J, -1);
            else
                context.infoAfter.pop_back();
            js_pop(J, 1);
        }
    }
    js_pushundefined(J);
}

// Writes the entries of this.info that the script added or changed into
// the document information. Keys a PDF name cannot hold are left out. On a
// document whose security refuses changes nothing is written, and a change
// that reached this.info past its guards (a property defined rather than
// set) is the security error.
std::string WriteBackInfo(js_State* J, Context& context)
{
    js_newcfunction(J, CollectInfo, "collectInfo", 0);
    js_pushundefined(J);
    if (js_pcall(J, 0) != 0) {
        js_pop(J, 1);
        return std::string();
    }
    js_pop(J, 1);
    // Points into infoAfter, which must not grow while these are in use.
    std::vector<const std::pair<std::string, std::string>*> changed;
    for (const auto& entry : context.infoAfter) {
        const std::string& key = entry.first;
        if (key.empty() || key.size() > kMaxInfoKeyLength)
            continue;
        bool unchanged = false;
        // With a Title of Plan, setting Plan again is no change and setting Draft is one. A key
        // that Run did not read counts as added.
        for (const auto& before : context.info)
            unchanged = unchanged || (before.first == key && before.second == entry.second);
        if (!unchanged)
            changed.push_back(&entry);
    }
    // Checked before the first write, so a refused change leaves all of the information as it was.
    if (!changed.empty() && !context.mayModify)
        return std::string(kNotAllowedName) + ": " + kNotAllowedMessage;
    for (const auto* entry : changed)
        SetInfoText(*context.doc, entry->first.c_str(), entry->second);
    return std::string();
}

std::string FileNameOf(const std::string& path)
{
    // A path without a slash is the name itself; /docs/a.pdf gives a.pdf, and an empty path gives
    // an empty name.
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The error on top of the engine's stack, as text.
std::string ErrorText(js_State* J, const Context& context)
{
    // Both limits show up in the engine as a failed allocation, so the flags are asked first to
    // name the real cause.
    if (context.outOfTime)
        return "Error: the script ran longer than " + std::to_string(kTimeLimitSeconds) + " seconds";
    if (context.outOfMemory)
        return "Error: the script used more than " + std::to_string(kMemoryLimit >> 20) + " MB";
    return js_trystring(J, -1, "Error");
}

}  // namespace

// Pass error in empty: it is not cleared here, and its being empty at the end is what counts as
// success.
bool ScriptEngine::Run(Document& doc, const std::string& code, std::string& error)
{
    Context context;
    context.doc = &doc;
    context.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kTimeLimitSeconds);
    context.fileName = FileNameOf(doc.Path());
    context.mayModify = doc.Security().Permits(host::kPermObjDoc, host::kPermOpModify);
    context.mayFillIn = doc.Security().Permits(host::kPermObjForm, host::kPermOpModify);
    for (const char* key : {"Title", "Author", "Subject", "Keywords", "Creator", "Producer", "CreationDate", "ModDate"}) {
        std::string value = GetInfoText(doc, key);
        if (!value.empty())
            context.info.emplace_back(key, value);
    }

    // The Context goes in twice: here for the allocator, and below through js_setcontext for the
    // script's functions.
    js_State* J = js_newstate(&Allocate, &context, 0);
    if (J == nullptr) {
        error = "Error: the script engine cannot start";
    } else {
        js_setcontext(J, &context);
        js_newcfunction(J, Setup, "setup", 0);
        js_pushundefined(J);
        if (js_pcall(J, 0) != 0) {
            error = ErrorText(J, context);
        } else {
            js_pop(J, 1);
            // Compiles without running; a syntax error is left on the stack as the text to report.
            if (js_ploadstring(J, "[script]", code.c_str()) != 0) {
                error = ErrorText(J, context);
            } else {
                // The document object becomes the script's this, which is how this.info and
                // this.getField reach it.
                js_getregistry(J, "doc");
                if (js_pcall(J, 0) != 0)
                    error = ErrorText(J, context);
                try {
                    // Also done after a script error, so entries changed before the error are
                    // still written. The script's own error takes precedence over a refusal or
                    // failure here.
                    std::string refused = WriteBackInfo(J, context);
                    if (error.empty())
                        error = refused;
                } catch (const std::exception& failure) {
                    if (error.empty())
                        error = std::string("Error: ") + failure.what();
                }
            }
        }
        js_freestate(J);
    }
    if (error.empty())
        return true;
    win32::Transcript::Instance().Write("ERROR script " +
                                        win32::JsonQuote(context.fileName.empty() ? "untitled" : context.fileName) +
                                        ": " + error);
    return false;
}

}  // namespace pdfhost
