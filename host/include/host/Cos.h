// The Cos table: PDF objects.
// One typed call per operation: host::Cos::Name(arguments...). Signatures and
// what each operation does are in host/ops/Cos.def.
#pragma once

#include "host/Records.h"
#include "host/Tables.h"

namespace host::Cos {

#define HOST_OP(selector, name, signature) \
    inline constexpr Operation<TableId::Cos, selector, signature> name{};
#include "host/ops/Cos.def"
#undef HOST_OP

}  // namespace host::Cos
