// The Win table: windowing.
// One typed call per operation: host::Win::Name(arguments...). Signatures and
// what each operation does are in host/ops/Win.def.
#pragma once

#include "host/Records.h"
#include "host/Tables.h"

namespace host::Win {

#define HOST_OP(selector, name, signature) \
    inline constexpr Operation<TableId::Win, selector, signature> name{};
#include "host/ops/Win.def"
#undef HOST_OP

}  // namespace host::Win
