// The AcroView table: viewer services: alerts, menus, toolbar, commands, conversions, dialogs.
// One typed call per operation: host::AcroView::Name(arguments...). Signatures and
// what each operation does are in host/ops/AcroView.def.
#pragma once

#include "host/Records.h"
#include "host/Tables.h"

namespace host::AcroView {

#define HOST_OP(selector, name, signature) \
    inline constexpr Operation<TableId::AcroView, selector, signature> name{};
#include "host/ops/AcroView.def"
#undef HOST_OP

}  // namespace host::AcroView
