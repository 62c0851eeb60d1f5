#include "CompoundFileWriter.h"

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

namespace testsupport {

namespace {

bool WriteElements(GsfOutfile* parent, const std::vector<CompoundElement>& elements)
{
    for (const CompoundElement& element : elements) {
        GsfOutput* child = gsf_outfile_new_child(parent, element.name.c_str(), element.storage ? TRUE : FALSE);
        if (child == nullptr)
            return false;
        bool ok = element.storage
                      ? WriteElements(GSF_OUTFILE(child), element.children)
                      : gsf_output_write(child, element.data.size(),
                                         reinterpret_cast<const guint8*>(element.data.data())) != FALSE;
        ok = gsf_output_close(child) != FALSE && ok;
        g_object_unref(child);
        if (!ok)
            return false;
    }
    return true;
}

}  // namespace

CompoundElement CompoundElement::Stream(const std::string& name, const std::string& data)
{
    CompoundElement element;
    element.name = name;
    element.data = data;
    return element;
}

CompoundElement CompoundElement::Storage(const std::string& name, std::vector<CompoundElement> children)
{
    CompoundElement element;
    element.name = name;
    element.storage = true;
    element.children = std::move(children);
    return element;
}

bool WriteCompoundFile(const std::string& path, const std::vector<CompoundElement>& elements)
{
    gsf_init();
    GsfOutput* sink = gsf_output_stdio_new(path.c_str(), nullptr);
    if (sink == nullptr)
        return false;
    GsfOutfile* root = gsf_outfile_msole_new(sink);
    g_object_unref(sink);
    if (root == nullptr)
        return false;
    bool ok = WriteElements(root, elements);
    ok = gsf_output_close(GSF_OUTPUT(root)) != FALSE && ok;
    g_object_unref(root);
    return ok;
}

}  // namespace testsupport
