/*
 * Gives callers the XML module's table, loaded on first use, and pads texts for the depth measure
 * and the parser.
 */
#include "XmlNesting.h"

#include "XmlLibrary.h"
#include "win32/CompanionModule.h"

// Names compare case-sensitively and the first match wins. The pointer belongs to this element and
// lasts until its attributes change.
const char* XmlElement::Attribute(const char* attribute) const
{
    for (const auto& pair : attributes)
        if (pair.first == attribute)
            return pair.second.c_str();
    return nullptr;
}

const SequenceXmlCalls* LoadSequenceXml(std::string& error)
{
    // Both statics are set once, so a failed load is not retried and its reason is repeated to
    // each later caller.
    static std::string failure;
    static const SequenceXmlCalls* calls = win32::CompanionTable<SequenceXmlCalls>(
        reinterpret_cast<const void*>(&LoadSequenceXml), "libsequence_xml.so", "SequenceXmlLibrary", failure);
    error = failure;
    return calls;
}

std::string PaddedXmlText(const std::string& text)
{
    std::string padded(text);
    padded.append(kXmlTextPadding, '\0');
    return padded;
}

int MeasurePaddedXmlDepth(const char* padded, int limit)
{
    std::string error;
    const SequenceXmlCalls* xml = LoadSequenceXml(error);
    // Without the reader nothing is read: past any limit.
    return xml != nullptr ? xml->nestingDepth(padded, limit) : limit + 1;
}

int MeasureXmlDepth(const std::string& text, int limit)
{
    return MeasurePaddedXmlDepth(PaddedXmlText(text).c_str(), limit);
}
