// Sets an environment variable for the life of a test and puts back what was there.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

class ScopedEnvironmentVariable {
public:
    // value nullopt unsets the variable.
    ScopedEnvironmentVariable(std::string name, std::optional<std::string> const &value) : m_name(std::move(name))
    {
        if (char const *old = std::getenv(m_name.c_str()))
            m_old = old;
        Set(value);
    }
    ~ScopedEnvironmentVariable() { Set(m_old); }
    ScopedEnvironmentVariable(ScopedEnvironmentVariable const &) = delete;
    ScopedEnvironmentVariable &operator=(ScopedEnvironmentVariable const &) = delete;

    void Set(std::optional<std::string> const &value)
    {
        if (value)
            setenv(m_name.c_str(), value->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    std::optional<std::string> m_old;
};
