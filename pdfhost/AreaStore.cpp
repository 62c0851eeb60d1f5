#include "internal/AreaStore.h"

#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace pdfhost {

size_t AreaStore::SlotOf(const std::type_info& type)
{
    static std::mutex lock;
    // Never destroyed: a store may still be cleared while the process ends.
    static auto* slots = new std::unordered_map<std::type_index, size_t>;
    std::lock_guard<std::mutex> hold(lock);
    return slots->emplace(std::type_index(type), slots->size()).first->second;
}

}  // namespace pdfhost
