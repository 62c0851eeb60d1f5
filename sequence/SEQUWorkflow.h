// The batch sequence model of the XML "Workflow" form: its inputs and its
// groups of commands with their parameter items. It lives only between
// reading a file (LoadXml) and converting it into the cabinet form that the
// runner works on (ConvertToCabinet). Everything is owned top-down.
#pragma once

#include <memory>
#include <vector>

#include "SEQUItem.h"
#include "mfc/String.h"

class CCabinet;
struct XmlElement;

// The largest sequence file LoadXml reads; a larger one fails to load.
const long long kMaxSequenceFileSize = 16LL * 1024 * 1024;
// The deepest element nesting LoadXml hands to the XML parser.
const int kMaxSequenceXmlDepth = 200;

// One input: a file, or a folder standing for its files.
class CSEQUInput {
public:
    CString m_strPath;
    bool m_bFolder = false;
};

// One batch command: its handler name and its one parameter item.
class CSEQUCommand {
public:
    CSEQUCommand() = default;
    CSEQUCommand(const CSEQUCommand&) = delete;
    CSEQUCommand& operator=(const CSEQUCommand&) = delete;

    // The parameter item's children become the keys of the cabinet.
    void WriteParams(host::ASCab cab) const;

    CString m_strName;
    CString m_strGroupLabel;
    bool m_bPauseBefore = false;
    bool m_bPromptUser = false;
    CSEQUItem m_item;
};

class CSEQUGroup {
public:
    CString m_strLabel = "Untitled";
    std::vector<std::unique_ptr<CSEQUCommand>> m_commands;
};

class CSEQUWorkflow {
public:
    CSEQUWorkflow() = default;
    CSEQUWorkflow(const CSEQUWorkflow&) = delete;
    CSEQUWorkflow& operator=(const CSEQUWorkflow&) = delete;

    void Clear();
    // Reads the file; true when it is well-formed XML whose first element is
    // "Workflow" and it holds at least one group with a command. A file
    // larger than kMaxSequenceFileSize, holding a NUL byte, declaring a
    // document type (<!DOCTYPE>), nested deeper than kMaxSequenceXmlDepth,
    // or whose "Items" nest deeper than kMaxSEQUItemDepth, fails. Sources
    // with an empty path are kept as inputs (the run names them). The model is cleared first; on failure
    // GetLoadProblem says why.
    bool LoadXml(LPCSTR path);
    // The same from text in memory.
    bool LoadXmlText(const std::string& text);
    // Why the last load failed, for a person ("its elements nest deeper than
    // 200 levels"); empty after a load that succeeded.
    const CString& GetLoadProblem() const { return m_strLoadProblem; }
    // Builds the cabinet form of the sequence into the holder (which takes
    // the new cabinet). True; host errors reach the caller's frame.
    bool ConvertToCabinet(CCabinet& holder) const;

    CString m_strTitle;
    CString m_strDescription;
    std::vector<CSEQUInput> m_inputs;
    std::vector<std::unique_ptr<CSEQUGroup>> m_groups;

private:
    CString m_strLoadProblem;

    void ReadSources(const XmlElement& element);
    bool ReadGroup(const XmlElement& element);
    bool ReadCommand(const XmlElement& element, CSEQUCommand& command);
};
