/*
 * Builds the new path for one file of an auto-rename. Each part is turned into text in list order
 * and the texts are joined with nothing between them; the folder and extension of the input are
 * then put around the cleaned name, and the run's account settles the final name. Parts that read
 * the PDF share one lazily opened document, which is closed before the account is asked.
 */
#include "AutoRenameNames.h"

#include "FileNamePlaceholders.h"
#include "NamingDocument.h"
#include "PathText.h"
#include "RunFiles.h"
#include "internal/FileNamePartText.h"

#include <memory>

namespace {

// The input's document, opened on first need and kept for later parts.
class CLazyDocument {
public:
    CLazyDocument(INamingDocumentOpener& opener, LPCSTR path) : m_opener(opener), m_strPath(path) {}

    // The returned pointer belongs to this object and must not be kept beyond it.
    INamingDocument* Get()
    {
        if (!m_document)
            m_document = m_opener.OpenNamingDocument(m_strPath);
        return m_document.get();
    }
    // Never opens the file: null until a Get has succeeded.
    INamingDocument* GetIfOpen() { return m_document.get(); }

private:
    INamingDocumentOpener& m_opener;
    CString m_strPath;
    std::unique_ptr<INamingDocument> m_document;
};

// Gives one part's text for the file at position n. Kinds without a case, such as the page range,
// add nothing to the name.
CString PartText(const CFileNamePart& part, int n, LPCSTR inputPath, CLazyDocument& document)
{
    CString text;
    switch (part.m_nFileConstructionMode) {
    case kPartNumber:
        return splitnames::NumberText(part, n);
    case kPartLetters:
        return splitnames::LetterText(n);
    case kPartPageLabel:
        if (INamingDocument* doc = document.Get()) {
            if (!doc->GetPageLabel(0, text))
                text.Empty();
        }
        return text;
    case kPartAreaText:
        if (INamingDocument* doc = document.Get())
            text = splitnames::AreaText(part, *doc, 0, n);
        return text;
    case kPartSearchText:
        if (INamingDocument* doc = document.Get())
            text = splitnames::SearchText(part, *doc, 0);
        return text;
    case kPartCustomText:
        // Plain text such as "Invoice" does not cost an opening of the file; only a '<' can start
        // a placeholder. A document that an earlier part opened is passed on in either case.
        if (!part.m_strCustomText.IsEmpty() && part.m_strCustomText.Find('<') >= 0)
            document.Get();
        ExpandFileNamePlaceholders(document.GetIfOpen(), part.m_strCustomText, text);
        return text;
    case kPartInputName:
        return GetFileNameWithoutExtension(inputPath);
    default:
        return text;
    }
}

}  // namespace

bool BuildFileNameFromParts(int n, LPCSTR inputPath, const CArray<CFileNamePart>& parts, CString& newPath,
                            INamingDocumentOpener& opener, const CRunFiles& files)
{
    newPath.Empty();
    const CString input(inputPath != nullptr ? inputPath : "");
    CString name;
    {
        // The inner block ends the document's life, so the input is no longer held open when its
        // new name is taken.
        CLazyDocument document(opener, input);
        for (const CFileNamePart& part : parts)
            name += PartText(CFileNamePart(part), n, input, document);
    }

    // Cleaning comes before the folder is added, so it works on the name alone and not on the
    // path's separators.
    MakeValidFileName(name);
    // The folder keeps its separator; a bare file name has no folder.
    if (input.FindOneOf("/\\") >= 0)
        newPath = GetFolderWithBackslash(input);
    newPath += name;
    newPath += '.';
    newPath += GetFileExtension(input);
    CollapseDoubleSeparators(newPath);
    CString reason;
    // An input "scan.pdf" with the assembled name "A" arrives here as "A.pdf". The reason for a
    // refusal is not passed on to the caller.
    return files.TakeNameFor(newPath, CRunFiles::Numbering::Underscore, input, reason);
}
