// State of the host's areas, one object per area type, made on first use
// and destroyed with the host in reverse order of creation (before the
// core objects every area may still use: cabinets, texts, files, atoms).
//
//     struct CosState : pdfhost::AreaState { ... };
//     CosState& state = pdfhost::Area<CosState>();
#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>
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
        auto found = m_index.find(std::type_index(typeid(T)));
        if (found != m_index.end())
            return static_cast<T&>(*m_states[found->second]);
        m_states.push_back(std::make_unique<T>());
        m_index.emplace(std::type_index(typeid(T)), m_states.size() - 1);
        return static_cast<T&>(*m_states.back());
    }

    void Clear()
    {
        while (!m_states.empty())
            m_states.pop_back();
        m_index.clear();
    }

private:
    std::vector<std::unique_ptr<AreaState>> m_states;
    std::unordered_map<std::type_index, size_t> m_index;
};

}  // namespace pdfhost
