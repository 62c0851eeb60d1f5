// The engine's libraries bound at the first call (see EngineLibraries.h).
#include "pdfhost/EngineLibraries.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace pdfhost {
namespace {

// Binds the shared libraries of the engine lazily, so that a process pays only for those it calls
// into. Each listed function gets an entry under its own name that jumps through a writable slot.
// At first the slot leads to a stub, and from there through the common binder to
// pdfhost_bind_engine_slot and LoadEngineLibrary. That call fills the slots of the whole library,
// so later calls reach the real functions with a single indirect jump. Hosts may also call
// LoadEngineLibrary beforehand and get a failure as text, where a failed first call ends the
// process.
enum EngineLibrary { kHarfbuzz, kFreetype, kOpenJpeg, kJbig2, kJpeg, kGumbo, kMujs, kEngineLibraryCount };

// Indexed by the enum above, so both must keep the same order: kOpenJpeg is 2 and picks
// "libopenjp2.so.7". The names carry no slash, so dlopen looks for them along the loader's search
// path, and the number at the end fixes the binary interface the engine was built against.
const char* const kEngineLibraryNames[kEngineLibraryCount] = {
    "libharfbuzz.so.0", "libfreetype.so.6", "libopenjp2.so.7", "libjbig2dec.so.0",
    "libjpeg.so.62",    "libgumbo.so.1",    "libmujs.so.2",
};

}  // namespace
}  // namespace pdfhost

// Every function of those libraries that the engine or the host calls, with
// its library. A function missing here fails the host library's link.
#define PDFHOST_ENGINE_FUNCTIONS(F) \
    F(kHarfbuzz, hb_buffer_add_utf8) \
    F(kHarfbuzz, hb_buffer_clear_contents) \
    F(kHarfbuzz, hb_buffer_create) \
    F(kHarfbuzz, hb_buffer_destroy) \
    F(kHarfbuzz, hb_buffer_get_glyph_infos) \
    F(kHarfbuzz, hb_buffer_get_glyph_positions) \
    F(kHarfbuzz, hb_buffer_guess_segment_properties) \
    F(kHarfbuzz, hb_buffer_set_direction) \
    F(kHarfbuzz, hb_buffer_set_language) \
    F(kHarfbuzz, hb_font_destroy) \
    F(kHarfbuzz, hb_ft_font_create) \
    F(kHarfbuzz, hb_language_from_string) \
    F(kHarfbuzz, hb_shape) \
    F(kFreetype, FT_Add_Default_Modules) \
    F(kFreetype, FT_Done_Face) \
    F(kFreetype, FT_Done_Glyph) \
    F(kFreetype, FT_Done_Library) \
    F(kFreetype, FT_Get_Advance) \
    F(kFreetype, FT_Get_CMap_Format) \
    F(kFreetype, FT_Get_Char_Index) \
    F(kFreetype, FT_Get_First_Char) \
    F(kFreetype, FT_Get_Font_Format) \
    F(kFreetype, FT_Get_Glyph) \
    F(kFreetype, FT_Get_Glyph_Name) \
    F(kFreetype, FT_Get_Name_Index) \
    F(kFreetype, FT_Get_Next_Char) \
    F(kFreetype, FT_Get_Postscript_Name) \
    F(kFreetype, FT_Get_Sfnt_Table) \
    F(kFreetype, FT_Glyph_Stroke) \
    F(kFreetype, FT_Glyph_To_Bitmap) \
    F(kFreetype, FT_Library_Version) \
    F(kFreetype, FT_Load_Glyph) \
    F(kFreetype, FT_New_Library) \
    F(kFreetype, FT_New_Memory_Face) \
    F(kFreetype, FT_Outline_Decompose) \
    F(kFreetype, FT_Outline_Embolden) \
    F(kFreetype, FT_Outline_Get_CBox) \
    F(kFreetype, FT_Outline_Translate) \
    F(kFreetype, FT_Render_Glyph) \
    F(kFreetype, FT_Select_Charmap) \
    F(kFreetype, FT_Set_Char_Size) \
    F(kFreetype, FT_Set_Charmap) \
    F(kFreetype, FT_Set_Transform) \
    F(kFreetype, FT_Sfnt_Table_Info) \
    F(kFreetype, FT_Stroker_Done) \
    F(kFreetype, FT_Stroker_New) \
    F(kFreetype, FT_Stroker_Set) \
    F(kOpenJpeg, opj_create_decompress) \
    F(kOpenJpeg, opj_decode) \
    F(kOpenJpeg, opj_destroy_codec) \
    F(kOpenJpeg, opj_image_destroy) \
    F(kOpenJpeg, opj_read_header) \
    F(kOpenJpeg, opj_set_default_decoder_parameters) \
    F(kOpenJpeg, opj_set_error_handler) \
    F(kOpenJpeg, opj_set_info_handler) \
    F(kOpenJpeg, opj_set_warning_handler) \
    F(kOpenJpeg, opj_setup_decoder) \
    F(kOpenJpeg, opj_stream_default_create) \
    F(kOpenJpeg, opj_stream_destroy) \
    F(kOpenJpeg, opj_stream_set_read_function) \
    F(kOpenJpeg, opj_stream_set_seek_function) \
    F(kOpenJpeg, opj_stream_set_skip_function) \
    F(kOpenJpeg, opj_stream_set_user_data) \
    F(kOpenJpeg, opj_stream_set_user_data_length) \
    F(kJbig2, jbig2_complete_page) \
    F(kJbig2, jbig2_ctx_free) \
    F(kJbig2, jbig2_ctx_new_imp) \
    F(kJbig2, jbig2_data_in) \
    F(kJbig2, jbig2_global_ctx_free) \
    F(kJbig2, jbig2_make_global_ctx) \
    F(kJbig2, jbig2_page_out) \
    F(kJbig2, jbig2_release_page) \
    F(kJpeg, jpeg_CreateDecompress) \
    F(kJpeg, jpeg_abort) \
    F(kJpeg, jpeg_destroy_decompress) \
    F(kJpeg, jpeg_read_header) \
    F(kJpeg, jpeg_read_scanlines) \
    F(kJpeg, jpeg_resync_to_restart) \
    F(kJpeg, jpeg_save_markers) \
    F(kJpeg, jpeg_start_decompress) \
    F(kJpeg, jpeg_std_error) \
    F(kGumbo, gumbo_destroy_output) \
    F(kGumbo, gumbo_normalized_tagname) \
    F(kGumbo, gumbo_parse_with_options) \
    F(kMujs, js_construct) \
    F(kMujs, js_copy) \
    F(kMujs, js_defaccessor) \
    F(kMujs, js_defglobal) \
    F(kMujs, js_defproperty) \
    F(kMujs, js_dostring) \
    F(kMujs, js_endtry) \
    F(kMujs, js_error) \
    F(kMujs, js_freestate) \
    F(kMujs, js_getcontext) \
    F(kMujs, js_getglobal) \
    F(kMujs, js_getindex) \
    F(kMujs, js_getlength) \
    F(kMujs, js_getproperty) \
    F(kMujs, js_getregistry) \
    F(kMujs, js_gettop) \
    F(kMujs, js_hasproperty) \
    F(kMujs, js_isarray) \
    F(kMujs, js_iscoercible) \
    F(kMujs, js_isdefined) \
    F(kMujs, js_isnumber) \
    F(kMujs, js_isobject) \
    F(kMujs, js_isstring) \
    F(kMujs, js_newcfunction) \
    F(kMujs, js_newerror) \
    F(kMujs, js_newobject) \
    F(kMujs, js_newstate) \
    F(kMujs, js_newuserdata) \
    F(kMujs, js_newuserdatax) \
    F(kMujs, js_nextiterator) \
    F(kMujs, js_pcall) \
    F(kMujs, js_ploadstring) \
    F(kMujs, js_pop) \
    F(kMujs, js_pushboolean) \
    F(kMujs, js_pushglobal) \
    F(kMujs, js_pushiterator) \
    F(kMujs, js_pushnull) \
    F(kMujs, js_pushnumber) \
    F(kMujs, js_pushstring) \
    F(kMujs, js_pushundefined) \
    F(kMujs, js_rangeerror) \
    F(kMujs, js_replace) \
    F(kMujs, js_savetry) \
    F(kMujs, js_setcontext) \
    F(kMujs, js_setglobal) \
    F(kMujs, js_setproperty) \
    F(kMujs, js_setregistry) \
    F(kMujs, js_throw) \
    F(kMujs, js_toboolean) \
    F(kMujs, js_tointeger) \
    F(kMujs, js_tonumber) \
    F(kMujs, js_tostring) \
    F(kMujs, js_touserdata) \
    F(kMujs, js_tryboolean) \
    F(kMujs, js_tryinteger) \
    F(kMujs, js_trynumber) \
    F(kMujs, js_tryrepr) \
    F(kMujs, js_trystring) \
    F(kMujs, js_typeerror)

// A function's entry jumps through its slot. The slot starts at the
// function's binding stub, which passes the slot's address in r11 (free at
// a call) to the common binder.
#define PDFHOST_ENGINE_TRAMPOLINE(library, name)                     \
    asm(".pushsection .data.rel.local,\"aw\",@progbits\n"            \
        "\t.p2align 3\n"                                             \
        "\t.globl pdfhost_slot_" #name "\n"                          \
        "\t.hidden pdfhost_slot_" #name "\n"                         \
        "pdfhost_slot_" #name ":\n"                                  \
        "\t.quad pdfhost_bind_" #name "\n"                           \
        "\t.popsection\n"                                            \
        "\t.pushsection .text\n"                                     \
        "\t.p2align 4\n"                                             \
        "\t.globl " #name "\n"                                       \
        "\t.hidden " #name "\n"                                      \
        "\t.type " #name ", @function\n"                             \
        #name ":\n"                                                  \
        "\t.cfi_startproc\n"                                         \
        "\tjmp *pdfhost_slot_" #name "(%rip)\n"                      \
        "pdfhost_bind_" #name ":\n"                                  \
        "\tleaq pdfhost_slot_" #name "(%rip), %r11\n"                \
        "\tjmp pdfhost_bind_engine_function\n"                       \
        "\t.cfi_endproc\n"                                           \
        "\t.size " #name ", .-" #name "\n"                           \
        "\t.popsection\n");
// For hb_shape this emits the entry hb_shape, the stub pdfhost_bind_hb_shape and the slot
// pdfhost_slot_hb_shape. The slot needs writable data, since it starts with an address and is
// overwritten on binding. Entry and stub jump rather than call, so the caller's return address and
// stack arguments stay where the real function expects them.
PDFHOST_ENGINE_FUNCTIONS(PDFHOST_ENGINE_TRAMPOLINE)

// The common binder: keeps the argument registers (and rax, the vector
// register count of a variadic call), asks pdfhost_bind_engine_slot for the
// function behind the slot in r11, and jumps into it with the registers as
// the caller left them. Entered with the stack as a call leaves it, so the
// seven pushes bring it to the 16-byte boundary a call needs.
asm(".text\n"
    "\t.p2align 4\n"
    "\t.globl pdfhost_bind_engine_function\n"
    "\t.hidden pdfhost_bind_engine_function\n"
    "\t.type pdfhost_bind_engine_function, @function\n"
    "pdfhost_bind_engine_function:\n"
    "\t.cfi_startproc\n"
    "\tpushq %rdi\n\t.cfi_adjust_cfa_offset 8\n"
    "\tpushq %rsi\n\t.cfi_adjust_cfa_offset 8\n"
    "\tpushq %rdx\n\t.cfi_adjust_cfa_offset 8\n"
    "\tpushq %rcx\n\t.cfi_adjust_cfa_offset 8\n"
    "\tpushq %r8\n\t.cfi_adjust_cfa_offset 8\n"
    "\tpushq %r9\n\t.cfi_adjust_cfa_offset 8\n"
    "\tpushq %rax\n\t.cfi_adjust_cfa_offset 8\n"
    "\tsubq $128, %rsp\n\t.cfi_adjust_cfa_offset 128\n"
    "\tmovdqu %xmm0, 0(%rsp)\n"
    "\tmovdqu %xmm1, 16(%rsp)\n"
    "\tmovdqu %xmm2, 32(%rsp)\n"
    "\tmovdqu %xmm3, 48(%rsp)\n"
    "\tmovdqu %xmm4, 64(%rsp)\n"
    "\tmovdqu %xmm5, 80(%rsp)\n"
    "\tmovdqu %xmm6, 96(%rsp)\n"
    "\tmovdqu %xmm7, 112(%rsp)\n"
    "\tmovq %r11, %rdi\n"
    "\tcall pdfhost_bind_engine_slot\n"
    "\tmovq %rax, %r11\n"
    "\tmovdqu 0(%rsp), %xmm0\n"
    "\tmovdqu 16(%rsp), %xmm1\n"
    "\tmovdqu 32(%rsp), %xmm2\n"
    "\tmovdqu 48(%rsp), %xmm3\n"
    "\tmovdqu 64(%rsp), %xmm4\n"
    "\tmovdqu 80(%rsp), %xmm5\n"
    "\tmovdqu 96(%rsp), %xmm6\n"
    "\tmovdqu 112(%rsp), %xmm7\n"
    "\taddq $128, %rsp\n\t.cfi_adjust_cfa_offset -128\n"
    "\tpopq %rax\n\t.cfi_adjust_cfa_offset -8\n"
    "\tpopq %r9\n\t.cfi_adjust_cfa_offset -8\n"
    "\tpopq %r8\n\t.cfi_adjust_cfa_offset -8\n"
    "\tpopq %rcx\n\t.cfi_adjust_cfa_offset -8\n"
    "\tpopq %rdx\n\t.cfi_adjust_cfa_offset -8\n"
    "\tpopq %rsi\n\t.cfi_adjust_cfa_offset -8\n"
    "\tpopq %rdi\n\t.cfi_adjust_cfa_offset -8\n"
    "\tjmp *%r11\n"
    "\t.cfi_endproc\n"
    "\t.size pdfhost_bind_engine_function, .-pdfhost_bind_engine_function\n");

// Declares the slots that the assembly defines, so that C++ can take their addresses. C linkage
// keeps the name equal to the assembly label.
#define PDFHOST_ENGINE_SLOT(library, name) extern "C" __attribute__((visibility("hidden"))) void* pdfhost_slot_##name;
PDFHOST_ENGINE_FUNCTIONS(PDFHOST_ENGINE_SLOT)

namespace pdfhost {
namespace {

// One row for each function in the list. The binder receives nothing but a slot address, and this
// row leads from it back to the library to load.
struct EngineFunction {
    // Handed to dlsym as it stands, so it must be the exact symbol the library exports.
    const char* name;
    // An EngineLibrary value, used as an index into kEngineLibraryNames and g_loaded.
    int library;
    // The slot's address, not its content: binding changes what the slot holds while this table
    // stays constant.
    void** slot;
};

// Text and slot come from the same token, so they cannot drift apart: gumbo_parse_with_options
// gives its own name as a string and &pdfhost_slot_gumbo_parse_with_options.
#define PDFHOST_ENGINE_ENTRY(library, name) {#name, library, &pdfhost_slot_##name},
// A row's position is the function number taken by the lookups below, so reordering the macro list
// renumbers the functions. The rows hold only constants, so no initializer has to run before the
// first engine call.
const EngineFunction kEngineFunctions[] = {PDFHOST_ENGINE_FUNCTIONS(PDFHOST_ENGINE_ENTRY)};
constexpr int kEngineFunctionCount = static_cast<int>(sizeof kEngineFunctions / sizeof kEngineFunctions[0]);

// Held while a library is opened, checked and bound. The entries jump through their slots without
// it, which is why the slots are written atomically.
std::mutex g_binding;
// Starts all false, and an element turns true only after every slot of its library is written.
std::atomic<bool> g_loaded[kEngineLibraryCount];

}  // namespace

// Valid library numbers run from 0 to one less than this, here 0 to 6.
int EngineLibraryCount()
{
    return kEngineLibraryCount;
}

const char* EngineLibraryName(int library)
{
    return library >= 0 && library < kEngineLibraryCount ? kEngineLibraryNames[library] : nullptr;
}

// Takes no lock. The acquire load pairs with the release store that ends LoadEngineLibrary, so a
// thread that sees true also sees the filled slots. A number out of range answers false.
bool IsEngineLibraryLoaded(int library)
{
    return library >= 0 && library < kEngineLibraryCount && g_loaded[library].load(std::memory_order_acquire);
}

// Binds a library whole or not at all, and may be called again at no harm: a bound library answers
// true at once. The failure text is written only when the answer is false.
bool LoadEngineLibrary(int library, std::string& failure)
{
    if (library < 0 || library >= kEngineLibraryCount) {
        failure = "no engine library " + std::to_string(library);
        return false;
    }
    // Two threads may make their first calls together; the second waits here and then finds the
    // library bound.
    std::lock_guard<std::mutex> lock(g_binding);
    // The mutex already orders this read after the store of whichever thread did the binding, so
    // relaxed is enough.
    if (g_loaded[library].load(std::memory_order_relaxed))
        return true;
    // RTLD_NOW makes unresolved functions of the library fail here rather than in the middle of a
    // later call. RTLD_LOCAL keeps its symbols out of the global scope, so they are looked up
    // through the handle.
    const char* name = kEngineLibraryNames[library];
    // The library stays loaded for the life of the process.
    void* module = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        // dlerror clears its message once read, so it is called once and the result kept.
        const char* reason = dlerror();
        failure = reason ? reason : std::string(name) + ": cannot be loaded";
        return false;
    }
    // This pass only checks. If js_typeerror were absent, js_construct and the rest would still be
    // at their stubs, and a later call would try the load again.
    for (const EngineFunction& function : kEngineFunctions) {
        if (function.library == library && !dlsym(module, function.name)) {
            failure = std::string(name) + ": no function " + function.name;
            return false;
        }
    }
    for (const EngineFunction& function : kEngineFunctions) {
        // Another thread may be jumping through the slot at this moment. It reads either the old
        // stub, which leads it to the binder and the same function, or the new address.
        if (function.library == library)
            __atomic_store_n(function.slot, dlsym(module, function.name), __ATOMIC_RELEASE);
    }
    // Must stay after the loop: set earlier, it would let a reader take the library for bound
    // while some slots still held stubs.
    g_loaded[library].store(true, std::memory_order_release);
    return true;
}

const char* EngineFunctionName(int function)
{
    return function >= 0 && function < kEngineFunctionCount ? kEngineFunctions[function].name : nullptr;
}

// Answers -1 for a number out of range, since 0 is a real library, kHarfbuzz.
int EngineFunctionLibrary(int function)
{
    return function >= 0 && function < kEngineFunctionCount ? kEngineFunctions[function].library : -1;
}

// Before binding this is the address of the function's stub, so a non-null answer does not mean
// the library is loaded.
const void* EngineFunctionTarget(int function)
{
    if (function < 0 || function >= kEngineFunctionCount)
        return nullptr;
    return __atomic_load_n(kEngineFunctions[function].slot, __ATOMIC_ACQUIRE);
}

}  // namespace pdfhost

// Called by the common binder with a slot still at its stub: loads the
// slot's library and answers the function the slot now holds.
extern "C" __attribute__((visibility("hidden"), used)) void* pdfhost_bind_engine_slot(void** slot)
{
    using namespace pdfhost;
    // A linear search is enough, because a bound function no longer comes through here.
    for (const EngineFunction& function : kEngineFunctions) {
        if (function.slot != slot)
            continue;
        std::string failure;
        // Also true when another thread bound the library after this call had read the stub from
        // its slot.
        if (!LoadEngineLibrary(function.library, failure)) {
            // The caller expects the result of some engine function and has no channel for a load
            // error, so the process reports it and ends.
            std::fprintf(stderr, "pdfhost: error while loading %s: %s\n", kEngineLibraryNames[function.library],
                         failure.c_str());
            std::fflush(stderr);
            // _exit runs no exit handlers or static destructors and does not flush stdio, hence
            // the flush before it.
            _exit(127);
        }
        // The binder gets this address in rax, restores the caller's registers and jumps to it.
        return __atomic_load_n(slot, __ATOMIC_ACQUIRE);
    }
    // Reached only when the address in r11 matches no row. The stubs and the table grow from the
    // same list, so a listed function finds its row above.
    std::fprintf(stderr, "pdfhost: an engine function without a slot was called\n");
    _exit(127);
}
