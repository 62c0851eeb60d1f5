/*
 * Reads a batch sequence from XML into a model of inputs and command groups, and turns that model
 * into nested cabinets. LoadXml hands a file's bytes to LoadXmlText, which checks size, NUL bytes,
 * document type and nesting before the parser sees the text; ReadSources, ReadGroup and
 * ReadCommand then walk the element tree. A failed check leaves its reason in m_strLoadProblem,
 * which Clear also empties, so a reason has to be set after any clearing. ConvertToCabinet changes
 * nothing in the model and works on what the last load left there.
 */
#include "SEQUWorkflow.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>

#include "Cabinet.h"
#include "SettingsCabinet.h"
#include "XmlLibrary.h"
#include "XmlNesting.h"

#include "host/ASExtra.h"
#include "host/Core.h"
#include "host/Host.h"

namespace {

// A missing attribute reads as empty text, so callers cannot tell it from one written empty.
CString Attribute(const XmlElement& element, const char* name)
{
    const char* value = element.Attribute(name);
    return CString(value != nullptr ? value : "");
}

bool Named(const XmlElement& element, const char* name)
{
    return element.name == name;
}

// `at` must not lie past the end of the text, or the unsigned subtraction would wrap to a huge
// length. With bIgnoreCase only the text is raised to upper case, so the prefix has to be given in
// capitals.
bool StartsWith(const std::string& text, size_t at, const char* prefix, bool bIgnoreCase)
{
    const size_t length = std::strlen(prefix);
    if (text.size() - at < length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        const char c = text[at + i];
        // The cast keeps bytes from 0x80 up from reaching toupper as negative numbers, for which
        // its behaviour is undefined.
        if (bIgnoreCase ? std::toupper(static_cast<unsigned char>(c)) != prefix[i] : c != prefix[i])
            return false;
    }
    return true;
}

// Whether the text declares a document type before its first element (after
// the XML declaration, processing instructions and comments), in any letter
// case: the place where entity declarations would stand.
bool DeclaresDocumentType(const std::string& text)
{
    // A UTF-8 byte order mark is not white space: left in place, it would match none of the
    // prefixes and end the search before a declaration behind it.
    size_t at = StartsWith(text, 0, "\xEF\xBB\xBF", false) ? 3 : 0;
    while (true) {
        at = text.find_first_not_of(" \t\r\n", at);
        if (at == std::string::npos)
            return false;
        if (StartsWith(text, at, "<!DOCTYPE", true))
            return true;
        // In `<?xml version="1.0"?><!-- a --><!DOCTYPE x>` the loop steps past "?>", then past
        // "-->", and finds the declaration. Anything else, such as the first element's tag, ends
        // the search.
        const char* end = StartsWith(text, at, "<?", false) ? "?>" : StartsWith(text, at, "<!--", false) ? "-->" : nullptr;
        if (end == nullptr)
            return false;
        at = text.find(end, at + 2);
        if (at == std::string::npos)
            return false;
        at += std::strlen(end);
    }
}

}  // namespace

void CSEQUWorkflow::Clear()
{
    m_strTitle.Empty();
    m_strDescription.Empty();
    m_inputs.clear();
    m_groups.clear();
    m_strLoadProblem.Empty();
}

bool CSEQUWorkflow::LoadXml(LPCSTR path)
{
    // Cleared before the first check, so that every early return leaves an empty model and only
    // its own reason.
    Clear();
    if (path == nullptr || *path == '\0') {
        m_strLoadProblem = "no file is named";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        m_strLoadProblem = "the file cannot be opened";
        return false;
    }
    file.seekg(0, std::ios::end);
    std::streamoff size = file.tellg();
    if (size < 0) {
        m_strLoadProblem = "the file cannot be read";
        return false;
    }
    // Checked before the buffer is allocated, so an oversized file costs no memory. The limit
    // itself passes: 16777216 bytes are read, 16777217 are refused.
    if (size > kMaxSequenceFileSize) {
        m_strLoadProblem.Format("the file is larger than %lld bytes", kMaxSequenceFileSize);
        return false;
    }
    file.seekg(0, std::ios::beg);
    std::string text(static_cast<size_t>(size), '\0');
    // An empty file skips the read, since text[0] has no byte to fill, and goes on as empty text.
    if (size > 0 && !file.read(&text[0], size)) {
        m_strLoadProblem = "the file cannot be read";
        return false;
    }
    return LoadXmlText(text);
}

bool CSEQUWorkflow::LoadXmlText(const std::string& text)
{
    Clear();
    // Repeated here because text can also come straight from a caller, without the check in
    // LoadXml.
    if (static_cast<long long>(text.size()) > kMaxSequenceFileSize) {
        m_strLoadProblem.Format("the text is larger than %lld bytes", kMaxSequenceFileSize);
        return false;
    }
    // The parser reads up to the first NUL, so whatever followed one would be dropped without a
    // word.
    if (text.find('\0') != std::string::npos) {
        m_strLoadProblem = "the file holds NUL bytes: it is not an XML text";
        return false;
    }
    // The parser reads no document type definition, so none is taken: its
    // entities (nested ones, external ones) would not mean what they say.
    if (DeclaresDocumentType(text)) {
        m_strLoadProblem = "it has a document type declaration (<!DOCTYPE ...>): document type declarations are refused";
        return false;
    }
    std::string loadError;
    const SequenceXmlCalls* xml = LoadSequenceXml(loadError);
    if (xml == nullptr) {
        m_strLoadProblem.Format("the XML reader cannot be loaded (%s)", loadError.c_str());
        return false;
    }
    const std::string padded = PaddedXmlText(text);
    // The parser reads nested elements by recursion: a text nested deeper
    // than the limit is never handed to it.
    if (xml->nestingDepth(padded.c_str(), kMaxSequenceXmlDepth) > kMaxSequenceXmlDepth) {
        // The walk stops counting at limit + 1, so the true depth is unknown here and the message
        // names the limit: 200 levels go on to the parser, 201 end here.
        m_strLoadProblem.Format("its elements nest deeper than %d levels", kMaxSequenceXmlDepth);
        return false;
    }
    std::vector<XmlElement> elements;
    std::string parseError;
    int row = 0;
    int column = 0;
    if (!xml->parse(padded.c_str(), elements, parseError, row, column)) {
        // The row stays 0 when the parser gives no position, and the message then leaves the
        // position out.
        if (row > 0)
            m_strLoadProblem.Format("it is not well-formed XML (%s at line %d, column %d)", parseError.c_str(), row,
                                    column);
        else
            m_strLoadProblem.Format("it is not well-formed XML (%s)", parseError.c_str());
        return false;
    }
    // Further top-level elements are ignored. The pointer leads into `elements`, which must stay
    // unchanged while the root is read.
    const XmlElement* root = elements.empty() ? nullptr : &elements.front();
    if (root == nullptr || !Named(*root, "Workflow")) {
        m_strLoadProblem = "its first element is not \"Workflow\"";
        return false;
    }
    m_strTitle = Attribute(*root, "title");
    m_strDescription = Attribute(*root, "description");
    // "Sources" and "Group" may come in any order and number; inputs and groups keep the order of
    // the text, and elements of other names are passed over.
    for (const XmlElement& child : root->children) {
        if (Named(child, "Sources")) {
            ReadSources(child);
        } else if (Named(child, "Group")) {
            if (!ReadGroup(child)) {
                // What was read so far is dropped. Clear comes first because it would also wipe
                // the reason.
                Clear();
                m_strLoadProblem.Format("its \"Items\" lists nest deeper than %d levels", kMaxSEQUItemDepth);
                return false;
            }
        }
    }
    // ReadGroup drops groups without commands, so an empty list means that there is no command to
    // run at all.
    if (m_groups.empty()) {
        m_strLoadProblem = "no \"Group\" holds a \"Command\"";
        return false;
    }
    return true;
}

// Each child element becomes an input whatever its name; only "Folder" marks it as a folder.
void CSEQUWorkflow::ReadSources(const XmlElement& element)
{
    for (const XmlElement& child : element.children) {
        CSEQUInput input;
        input.m_strPath = Attribute(child, "path");
        input.m_bFolder = Named(child, "Folder");
        // An empty path is kept: the run names it as an input entry that
        // gives no path, as it does in the cabinet form.
        m_inputs.push_back(input);
    }
}

// Fails only when a command's items nest too deep. A group without commands gives true but is not
// added, and a group left half read is freed with its pointer.
bool CSEQUWorkflow::ReadGroup(const XmlElement& element)
{
    auto group = std::make_unique<CSEQUGroup>();
    group->m_strLabel = Attribute(element, "label");
    for (const XmlElement& child : element.children) {
        if (!Named(child, "Command"))
            continue;
        auto command = std::make_unique<CSEQUCommand>();
        command->m_strGroupLabel = group->m_strLabel;
        if (!ReadCommand(child, *command))
            return false;
        group->m_commands.push_back(std::move(command));
    }
    if (!group->m_commands.empty())
        m_groups.push_back(std::move(group));
    return true;
}

// The name is trimmed because ConvertToCabinet makes the handler's atom from it, where a stray
// blank would make a different name.
bool CSEQUWorkflow::ReadCommand(const XmlElement& element, CSEQUCommand& command)
{
    command.m_strName = Attribute(element, "name");
    command.m_strName.Trim();
    for (const XmlElement& child : element.children) {
        if (Named(child, "Items") && !command.m_item.ReadItems(child))
            return false;
    }
    return true;
}

void CSEQUCommand::WriteParams(host::ASCab cab) const
{
    m_item.WriteToCabinet(cab);
}

bool CSEQUWorkflow::ConvertToCabinet(CCabinet& holder) const
{
    // The holder owns the root from the start, so an error raised while it is being filled does
    // not leak it; `root` is only a borrowed handle.
    holder.Attach(host::ASExtra::CabNew());
    host::ASCab root = holder.GetHandle();

    host::CabHolder commands(host::ASExtra::CabNew());
    // One count runs through all groups, so their borders vanish: groups of two and one commands
    // give the numbers 0, 1 and 2.
    int key = 0;
    for (const auto& group : m_groups) {
        for (const auto& command : group->m_commands) {
            host::CabHolder entry(host::ASExtra::CabNew());
            host::CabHolder params(host::ASExtra::CabNew());
            command->WriteParams(params.Get());
            // Each inner cabinet is filled first and then detached into its parent. Until the
            // detaching its holder frees it if a call raises an error; afterwards the holder must
            // no longer be used to reach it.
            host::ASExtra::CabPutCab(entry.Get(), "Params", params.Detach());
            host::ASExtra::CabPutAtom(entry.Get(), "HandlerName", host::Core::AtomFromText(command->m_strName));
            PutCabText("Title", entry.Get(), command->m_strName);
            host::CabHolder config(host::ASExtra::CabNew());
            host::ASExtra::CabPutInt(config.Get(), "UIPolicy", host::kUIPolicySilent);
            host::ASExtra::CabPutCab(entry.Get(), "Config", config.Detach());
            host::ASExtra::CabPutCab(commands.Get(), NumberedKey("", key), entry.Detach());
            ++key;
        }
    }
    host::ASExtra::CabPutCab(root, "Commands", commands.Detach());

    host::CabHolder input(host::ASExtra::CabNew());
    // The first input alone decides: 2 without inputs, 1 when it is a folder, 0 when it is a file.
    // A file followed by a folder therefore gives 0.
    int variation = m_inputs.empty() ? 2 : (m_inputs.front().m_bFolder ? 1 : 0);
    host::ASExtra::CabPutInt(input.Get(), "FileVariation", variation);
    host::CabHolder paths(host::ASExtra::CabNew());
    for (size_t i = 0; i < m_inputs.size(); ++i) {
        host::CabHolder entry(host::ASExtra::CabNew());
        host::ASExtra::CabPutAtom(entry.Get(), "FS", host::Core::AtomFromText("DOS"));
        PutCabText("DIText", entry.Get(), m_inputs[i].m_strPath);
        PutCabString(entry.Get(), "DI", m_inputs[i].m_strPath);
        host::ASExtra::CabPutCab(paths.Get(), NumberedKey("", static_cast<int>(i)), entry.Detach());
    }
    host::ASExtra::CabPutCab(input.Get(), "PreselectedFilesPaths", paths.Detach());
    host::ASExtra::CabPutCab(root, "Input", input.Detach());

    host::CabHolder output(host::ASExtra::CabNew());
    host::ASExtra::CabPutInt(output.Get(), "FileVariation", 3);
    host::ASExtra::CabPutCab(root, "Output", output.Detach());
    return true;
}
