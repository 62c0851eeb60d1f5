// The Core table: exception frames, errors, atoms, callbacks and table lookup.
// One typed call per operation: host::Core::Name(arguments...). Signatures and
// what each operation does are in host/ops/Core.def.
#pragma once

#include "host/Records.h"
#include "host/Tables.h"

namespace host::Core {

#define HOST_OP(selector, name, signature) \
    inline constexpr Operation<TableId::Core, selector, signature> name{};
#include "host/ops/Core.def"
#undef HOST_OP

}  // namespace host::Core
