// The PDFEditRead table: reading page-content objects.
// One typed call per operation: host::PDFEditRead::Name(arguments...). Signatures and
// what each operation does are in host/ops/PDFEditRead.def.
#pragma once

#include "host/Records.h"
#include "host/Tables.h"

namespace host::PDFEditRead {

#define HOST_OP(selector, name, signature) \
    inline constexpr Operation<TableId::PDFEditRead, selector, signature> name{};
#include "host/ops/PDFEditRead.def"
#undef HOST_OP

}  // namespace host::PDFEditRead
