// The PDFEditWrite table: making and changing page-content objects.
// One typed call per operation: host::PDFEditWrite::Name(arguments...). Signatures and
// what each operation does are in host/ops/PDFEditWrite.def.
#pragma once

#include "host/Records.h"
#include "host/Tables.h"

namespace host::PDFEditWrite {

#define HOST_OP(selector, name, signature) \
    inline constexpr Operation<TableId::PDFEditWrite, selector, signature> name{};
#include "host/ops/PDFEditWrite.def"
#undef HOST_OP

}  // namespace host::PDFEditWrite
