// What page-content operations name: the resources dictionary a content was
// read with, fonts, colour spaces and extended graphics states.
#pragma once

#include "internal/PdeObject.h"

#include "host/Records.h"

#include <memory>
#include <string>
#include <vector>

namespace pdfhost {

// A resources dictionary of a document: the names in a content's
// operations refer to it.
class ResourceScope {
public:
    // resources may be null (a content without resources).
    ResourceScope(std::shared_ptr<PdeDocLink> link, pdf_obj* resources);

    const std::shared_ptr<PdeDocLink>& Link() const { return m_link; }
    // The dictionary (borrowed); null when there is none or the document
    // closed.
    pdf_obj* Resources() const { return m_link->IsAlive() ? m_resources : nullptr; }
    // The entry under category ("Font", "XObject", ...) and name, resolved;
    // null when missing.
    pdf_obj* Lookup(const char* category, const std::string& name) const;

private:
    std::shared_ptr<PdeDocLink> m_link;
    pdf_obj* m_resources;
};

// One code of a text string: its bytes, the character id it selects and
// its width in 1/1000 em.
struct FontCode {
    unsigned code = 0;
    int cid = 0;
    int length = 1;
    double width = 0;
};

class PdeFont : public PdeObject {
public:
    // A font of a document (dict: the font dictionary, resources: the
    // dictionary it was found in, for Type 3 glyphs). A font the engine
    // cannot load measures every glyph 500/1000 em wide.
    static std::shared_ptr<PdeFont> FromDocument(const std::shared_ptr<PdeDocLink>& link, pdf_obj* dict,
                                                 pdf_obj* resources);
    // A standard font (index 0 .. 13) with an encoding name (empty: the
    // font's own; Latin fonts default to WinAnsiEncoding).
    static std::shared_ptr<PdeFont> Standard(int index, const std::string& encoding);
    // The font of a name the resources lack.
    static std::shared_ptr<PdeFont> Missing(const std::string& resourceName);
    ~PdeFont() override;

    const char* KindName() const override { return "font"; }

    // Splits bytes into codes (one byte each for simple fonts).
    std::vector<FontCode> Decode(const std::string& bytes) const;
    // Ascent and descent in 1/1000 em (descent below zero).
    double Ascent() const;
    double Descent() const;
    // The bytes as UTF-8 text (U+FFFD where the font tells nothing).
    std::string ToUtf8(const std::string& bytes) const;
    // Whether bytes the plug-in gives as 8-bit host text (UTF-8) are
    // stored as Windows-1252: standard Latin fonts in WinAnsiEncoding.
    bool TakesWinAnsi() const;

    const std::string& BaseName() const { return m_baseName; }
    const std::string& Subtype() const { return m_subtype; }
    const std::string& EncodingName() const { return m_encoding; }
    int StandardIndex() const { return m_standard; }
    bool IsFromDocument() const { return m_dict != nullptr; }
    const std::shared_ptr<PdeDocLink>& Link() const { return m_link; }
    // The font dictionary read from a document (null otherwise or once the
    // document closed).
    pdf_obj* Dict() const { return m_link && m_link->IsAlive() ? m_dict : nullptr; }

    // The font dictionary to name in a content written into target: the
    // font's own when it belongs there, else a new one (standard fonts: one
    // per document and font). Fonts of other documents are grafted by the
    // caller; this answers null for them.
    pdf_obj* DictIn(Document& target);
    // The Cos object of FontCosObj: the document's dictionary, or the one
    // last written for a standard font (null before it was written).
    host::CosObj CosObj() const;

    host::PDEFontAttrs Attributes() const;

private:
    PdeFont() = default;

    std::shared_ptr<PdeDocLink> m_link;
    pdf_obj* m_dict = nullptr;
    pdf_font_desc* m_desc = nullptr;
    std::string m_baseName;
    std::string m_subtype;
    std::string m_encoding;
    int m_standard = -1;
    // Where a standard font was last written: (document link, object number).
    std::weak_ptr<PdeDocLink> m_writtenLink;
    int m_writtenNum = 0;
};

// A device colour space by name.
class PdeColorSpace : public PdeObject {
public:
    // "DeviceGray", "DeviceRGB" or "DeviceCMYK"; raises kErrBadParameter
    // for another name.
    explicit PdeColorSpace(const std::string& name);
    const char* KindName() const override { return "colour space"; }

    const std::string& Name() const { return m_name; }
    int Components() const { return m_components; }
    // "rg" / "RG", "g" / "G", "k" / "K".
    const char* Operator(bool stroke) const;

private:
    std::string m_name;
    int m_components;
};

// Extended graphics state: fill and stroke opacity.
class PdeExtGState : public PdeObject {
public:
    explicit PdeExtGState(std::shared_ptr<PdeDocLink> link) : m_link(std::move(link)) {}
    const char* KindName() const override { return "graphics state"; }

    void SetFillOpacity(double value);
    void SetStrokeOpacity(double value);
    double FillOpacity() const { return m_fill; }
    double StrokeOpacity() const { return m_stroke; }
    // A new /ExtGState dictionary in the target document (borrowed, kept by
    // the document).
    pdf_obj* DictIn(Document& target) const;

private:
    std::shared_ptr<PdeDocLink> m_link;
    double m_fill = 1.0;
    double m_stroke = 1.0;
};

}  // namespace pdfhost
