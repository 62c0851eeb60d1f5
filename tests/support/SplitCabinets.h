// Cabinet texts that split tests write in the host's JSON cabinet form.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// The members of a complete security cabinet that secures nothing.
constexpr const char* kNoSecurityJson =
    "\"CanExtractPages\": true, \"PasswordProtect\": false, \"CanCopy\": true, \"CanEdit\": true, "
    "\"CanEditNotes\": true, \"CanPrint\": true, \"HiResPrinting\": true, \"CanFillForms\": true, "
    "\"CanAssemble\": true, \"CanCreateTemplates\": true, \"AllowAll\": false";

// Page-range groups with their own file names (JSON texts, escaped), one
// page each: the members to add to a split's cabinet.
inline std::string OnePageGroupsJson(const std::vector<std::string>& names)
{
    std::string json = ", \"NumOutputFiles\": " + std::to_string(names.size());
    for (size_t i = 0; i < names.size(); ++i)
        json += ", \"Doc" + std::to_string(i) + "\": {\"Filename\": \"" + names[i] +
                "\", \"NumRanges\": 1, \"Range0\": {\"StartPage\": " + std::to_string(i) +
                ", \"NumPages\": 1, \"Options\": 3, \"Query\": {\"FirstPageQuery\": {}, \"LastPageQuery\": {}}}}";
    return json;
}

}  // namespace testsupport
