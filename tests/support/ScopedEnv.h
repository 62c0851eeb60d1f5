// Sets an environment variable for the life of the object.
#pragma once

#include <cstdlib>
#include <string>

class ScopedEnv {
public:
    // A null value removes the variable instead of setting it. The old text is copied first,
    // because setenv or unsetenv may invalidate the pointer that getenv returned.
    ScopedEnv(const char* name, const std::string* value) : m_name(name)
    {
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        if (m_had)
            m_old = old;
        if (value != nullptr)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ScopedEnv(const char* name, const std::string& value) : ScopedEnv(name, &value) {}
    ~ScopedEnv()
    {
        if (m_had)
            setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::string m_old;
    // Tells a variable that was set to empty text from one that was not set; m_old is empty in
    // both cases.
    bool m_had = false;
};
