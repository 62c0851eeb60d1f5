#include "SEQUWorkflow.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include <tinyxml.h>

#include "Cabinet.h"
#include "SettingsCabinet.h"

#include "host/ASExtra.h"
#include "host/Core.h"
#include "host/Host.h"

namespace {

CString Attribute(const TiXmlElement& element, const char* name)
{
    const char* value = element.Attribute(name);
    return CString(value != nullptr ? value : "");
}

bool Named(const TiXmlElement& element, const char* name)
{
    return std::strcmp(element.Value(), name) == 0;
}

// The position just after the terminator found from pos on, or the end.
size_t SkipPast(const std::string& text, size_t pos, const char* terminator)
{
    size_t found = text.find(terminator, pos);
    return found == std::string::npos ? text.size() : found + std::strlen(terminator);
}

}  // namespace

int MeasureXmlDepth(const std::string& text, int limit)
{
    int depth = 0;
    int deepest = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        pos = text.find('<', pos);
        if (pos == std::string::npos)
            break;
        if (text.compare(pos, 4, "<!--") == 0) {
            pos = SkipPast(text, pos + 4, "-->");
        } else if (text.compare(pos, 9, "<![CDATA[") == 0) {
            pos = SkipPast(text, pos + 9, "]]>");
        } else if (text.compare(pos, 2, "<?") == 0) {
            pos = SkipPast(text, pos + 2, "?>");
        } else if (text.compare(pos, 2, "<!") == 0) {
            // A declaration, with its internal subset in brackets.
            int brackets = 0;
            for (pos += 2; pos < text.size(); ++pos) {
                if (text[pos] == '[')
                    ++brackets;
                else if (text[pos] == ']')
                    --brackets;
                else if (text[pos] == '>' && brackets <= 0)
                    break;
            }
            ++pos;
        } else if (text.compare(pos, 2, "</") == 0) {
            if (depth > 0)
                --depth;
            pos = SkipPast(text, pos + 2, ">");
        } else {
            char quote = 0;
            char last = 0;
            for (++pos; pos < text.size(); ++pos) {
                char c = text[pos];
                if (quote != 0) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                } else if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
                    last = c;
                }
            }
            ++pos;
            if (depth + 1 > deepest)
                deepest = depth + 1;
            if (last != '/')
                ++depth;
            if (deepest > limit)
                return deepest;
        }
    }
    return deepest;
}

void CSEQUWorkflow::Clear()
{
    m_strTitle.Empty();
    m_strDescription.Empty();
    m_inputs.clear();
    m_groups.clear();
}

bool CSEQUWorkflow::LoadXml(LPCSTR path)
{
    Clear();
    if (path == nullptr)
        return false;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    file.seekg(0, std::ios::end);
    std::streamoff size = file.tellg();
    if (size < 0 || size > kMaxSequenceFileSize)
        return false;
    file.seekg(0, std::ios::beg);
    std::string text(static_cast<size_t>(size), '\0');
    if (size > 0 && !file.read(&text[0], size))
        return false;
    return LoadXmlText(text);
}

bool CSEQUWorkflow::LoadXmlText(const std::string& text)
{
    Clear();
    if (static_cast<long long>(text.size()) > kMaxSequenceFileSize ||
        MeasureXmlDepth(text, kMaxSequenceXmlDepth) > kMaxSequenceXmlDepth)
        return false;
    // The XML library steps over a multi-byte character by its lead byte
    // alone, so a text ending in a lead byte would be read past its end: the
    // copy it parses ends in enough NUL bytes to take the longest step.
    std::string padded(text);
    padded.append(4, '\0');
    TiXmlDocument document;
    document.Parse(padded.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    if (document.Error())
        return false;
    const TiXmlElement* root = document.FirstChildElement();
    if (root == nullptr || !Named(*root, "Workflow"))
        return false;
    m_strTitle = Attribute(*root, "title");
    m_strDescription = Attribute(*root, "description");
    for (const TiXmlElement* child = root->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        if (Named(*child, "Sources")) {
            ReadSources(*child);
        } else if (Named(*child, "Group")) {
            if (!ReadGroup(*child)) {
                Clear();
                return false;
            }
        }
    }
    return !m_groups.empty();
}

void CSEQUWorkflow::ReadSources(const TiXmlElement& element)
{
    for (const TiXmlElement* child = element.FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        CSEQUInput input;
        input.m_strPath = Attribute(*child, "path");
        input.m_bFolder = Named(*child, "Folder");
        if (!input.m_strPath.IsEmpty())
            m_inputs.push_back(input);
    }
}

bool CSEQUWorkflow::ReadGroup(const TiXmlElement& element)
{
    auto group = std::make_unique<CSEQUGroup>();
    group->m_strLabel = Attribute(element, "label");
    for (const TiXmlElement* child = element.FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        if (!Named(*child, "Command"))
            continue;
        auto command = std::make_unique<CSEQUCommand>();
        command->m_strGroupLabel = group->m_strLabel;
        if (!ReadCommand(*child, *command))
            return false;
        group->m_commands.push_back(std::move(command));
    }
    if (!group->m_commands.empty())
        m_groups.push_back(std::move(group));
    return true;
}

bool CSEQUWorkflow::ReadCommand(const TiXmlElement& element, CSEQUCommand& command)
{
    command.m_strName = Attribute(element, "name");
    command.m_strName.Trim();
    for (const TiXmlElement* child = element.FirstChildElement("Items"); child != nullptr;
         child = child->NextSiblingElement("Items")) {
        if (!command.m_item.ReadItems(*child))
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
    holder.Attach(host::ASExtra::CabNew());
    host::ASCab root = holder.GetHandle();

    host::CabHolder commands(host::ASExtra::CabNew());
    int key = 0;
    for (const auto& group : m_groups) {
        for (const auto& command : group->m_commands) {
            host::CabHolder entry(host::ASExtra::CabNew());
            host::CabHolder params(host::ASExtra::CabNew());
            command->WriteParams(params.Get());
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
