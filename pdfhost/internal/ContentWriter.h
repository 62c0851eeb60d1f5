// Writes the page-content model back as a content stream and the resources
// dictionary its operations name, into one document.
//
// In-place items are written as they were read. Elements inserted later are
// written self-contained (see PdeContent.h): inside q/Q, with their state
// chain replayed; when one follows the stream's own operations, those are
// wrapped in enough q/Q that the stream's state cannot leak into it, and
// one placed between them first undoes the transformation in force there
// and resets colours, line and text state (a clip in force there still
// applies). Names of resources from another dictionary or document are
// copied into the written resources (grafted across documents), under a new
// name where the old one is taken.
//
//     ContentWriter writer(doc, content.m_scope);
//     ContentWriter::Output out = writer.Write(content);
//     pdf_obj* resources = writer.Resources();   // borrowed from the writer
#pragma once

#include "internal/PdeContent.h"

#include <map>
#include <memory>
#include <string>

namespace pdfhost {

class Document;

class ContentWriter {
public:
    // base: the scope whose names in-place operations use (may be null).
    ContentWriter(Document& target, std::shared_ptr<ResourceScope> base);
    ~ContentWriter();
    ContentWriter(const ContentWriter&) = delete;
    ContentWriter& operator=(const ContentWriter&) = delete;

    struct Output {
        // The content's operations.
        std::string bytes;
        // An unreadable content: its original streams stay between before
        // and after (bytes is then empty).
        bool keepsOriginal = false;
        std::string before;
        std::string after;
    };
    Output Write(const PdeContent& content);
    // The resources dictionary written (a new direct dictionary of the
    // target, owned by the writer until it goes).
    pdf_obj* Resources() const { return m_resources; }

private:
    void WriteItems(const PdeContent& content, bool top, std::string& out);
    void WriteInPlace(const PdeContent& content, const ContentItem& item, std::string& out);
    void WriteSelfContained(const PdeElement& element, bool reset, const fz_matrix& ambient, std::string& out);
    void WriteBody(const PdeElement& element, std::string& out);
    void WriteText(const PdeText& text, std::string& out);
    void WriteNewRun(const TextRun& run, std::string& out);
    void WritePath(const PdePath& path, std::string& out);
    void WriteContainer(const PdeContainer& container, std::string& out);
    void WriteClipPath(const PdePath& path, std::string& out);
    void WritePaintState(const host::PDEGraphicState& gstate, bool hasGState, const PdeColorSpace* fill,
                         const PdeColorSpace* stroke, const PdeExtGState* extGState, std::string& out);
    void Line(std::string& out, const std::string& text);

    // The operation with resource names it uses from scope placed in the
    // written resources.
    std::string MapOp(const ContentOp& op, const ResourceScope* scope);
    std::string PlaceResource(const char* category, const ResourceScope* scope, const std::string& name);
    // Puts obj (of the target) under category; the name of an entry that
    // already holds it, else preferred when free, else prefix + number.
    std::string AddResource(const char* category, pdf_obj* obj, const std::string& preferred, const char* prefix);
    pdf_obj* Category(const char* category);
    pdf_obj* Graft(pdf_obj* obj, Document& source);
    std::string FontName(const std::shared_ptr<PdeFont>& font);
    std::string ExtGStateName(const PdeExtGState& state);

    Document& m_target;
    std::shared_ptr<ResourceScope> m_base;
    pdf_obj* m_resources = nullptr;
    std::map<pdf_document*, pdf_graft_map*> m_grafts;
    std::map<std::string, std::string> m_placed;       // scope/category/name -> written name
    std::map<const PdeObject*, std::string> m_objectNames;
    std::string m_resetState;
};

}  // namespace pdfhost
