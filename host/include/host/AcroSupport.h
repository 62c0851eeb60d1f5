// The AcroSupport table: memory, error texts, matrices, paths, files, streams, table versions.
// One typed call per operation: host::AcroSupport::Name(arguments...). Signatures and
// what each operation does are in host/ops/AcroSupport.def.
#pragma once

#include "host/Records.h"
#include "host/Tables.h"

namespace host::AcroSupport {

#define HOST_OP(selector, name, signature) \
    inline constexpr Operation<TableId::AcroSupport, selector, signature> name{};
#include "host/ops/AcroSupport.def"
#undef HOST_OP

}  // namespace host::AcroSupport
