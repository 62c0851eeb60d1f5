// The PDModel table: documents, pages, annotations, actions, destinations, bookmarks, name trees, labels, words, saving.
// One typed call per operation: host::PDModel::Name(arguments...). Signatures and
// what each operation does are in host/ops/PDModel.def.
#pragma once

#include "host/Records.h"
#include "host/Tables.h"

namespace host::PDModel {

#define HOST_OP(selector, name, signature) \
    inline constexpr Operation<TableId::PDModel, selector, signature> name{};
#include "host/ops/PDModel.def"
#undef HOST_OP

}  // namespace host::PDModel
