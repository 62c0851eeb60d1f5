// State of the host's areas, one object per area type, made on first use
// and destroyed with the host in reverse order of creation (before the
// core objects every area may still use: cabinets, texts, files, atoms).
//
//     struct CosState : pdfhost::AreaState { ... };
//     CosState& state = pdfhost::Area<CosState>();
#pragma once

#include <cstddef>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

namespace pdfhost {

class AreaState {
public:
    virtual ~AreaState() = default;
};

class AreaStore {
public:
    AreaStore() = default;
    AreaStore(const AreaStore&) = delete;
    AreaStore& operator=(const AreaStore&) = delete;
    ~AreaStore() { Clear(); }

    template <class T>
    T& Get()
    {
        // Every area type has a slot of its own, found once: the calls that
        // follow are an index, not a lookup by the type's name.
        static const size_t slot = SlotOf(typeid(T));
        if (slot < m_bySlot.size() && m_bySlot[slot] != nullptr)
            return static_cast<T&>(*m_bySlot[slot]);
        auto state = std::make_unique<T>();
        T& made = *state;
        if (slot >= m_bySlot.size())
            m_bySlot.resize(slot + 1, nullptr);
        m_bySlot[slot] = &made;
        m_states.emplace_back(slot, std::move(state));
        return made;
    }

    // Destroys the states, the last made first. A state is out of the store
    // before it is destroyed.
    void Clear()
    {
        while (!m_states.empty()) {
            std::unique_ptr<AreaState> last = std::move(m_states.back().second);
            m_bySlot[m_states.back().first] = nullptr;
            m_states.pop_back();
            last.reset();
        }
        m_bySlot.clear();
    }

private:
    // The slot of an area type: the same for the same type, whichever
    // library asks.
    static size_t SlotOf(const std::type_info& type);

    // In the order they were made.
    std::vector<std::pair<size_t, std::unique_ptr<AreaState>>> m_states;
    std::vector<AreaState*> m_bySlot;
};

}  // namespace pdfhost
