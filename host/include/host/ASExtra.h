// The ASExtra table: settings cabinets and host text objects.
// One typed call per operation: host::ASExtra::Name(arguments...). Signatures and
// what each operation does are in host/ops/ASExtra.def.
#pragma once

#include "host/Records.h"
#include "host/Tables.h"

namespace host::ASExtra {

#define HOST_OP(selector, name, signature) \
    inline constexpr Operation<TableId::ASExtra, selector, signature> name{};
#include "host/ops/ASExtra.def"
#undef HOST_OP

}  // namespace host::ASExtra
