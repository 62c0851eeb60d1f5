// The PagePDEContent table: a page's editable content.
// One typed call per operation: host::PagePDEContent::Name(arguments...). Signatures and
// what each operation does are in host/ops/PagePDEContent.def.
#pragma once

#include "host/Records.h"
#include "host/Tables.h"

namespace host::PagePDEContent {

#define HOST_OP(selector, name, signature) \
    inline constexpr Operation<TableId::PagePDEContent, selector, signature> name{};
#include "host/ops/PagePDEContent.def"
#undef HOST_OP

}  // namespace host::PagePDEContent
