// The Forms table: forms support (optional table).
// One typed call per operation: host::Forms::Name(arguments...). Signatures and
// what each operation does are in host/ops/Forms.def.
#pragma once

#include "host/Records.h"
#include "host/Tables.h"

namespace host::Forms {

#define HOST_OP(selector, name, signature) \
    inline constexpr Operation<TableId::Forms, selector, signature> name{};
#include "host/ops/Forms.def"
#undef HOST_OP

}  // namespace host::Forms
