// Cabinet texts that split tests write in the host's JSON cabinet form.
#pragma once

namespace testsupport {

// The members of a complete security cabinet that secures nothing.
constexpr const char* kNoSecurityJson =
    "\"CanExtractPages\": true, \"PasswordProtect\": false, \"CanCopy\": true, \"CanEdit\": true, "
    "\"CanEditNotes\": true, \"CanPrint\": true, \"HiResPrinting\": true, \"CanFillForms\": true, "
    "\"CanAssemble\": true, \"CanCreateTemplates\": true, \"AllowAll\": false";

}  // namespace testsupport
