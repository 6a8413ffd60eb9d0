// Process-wide services: the one way the program holds an object that everything shares
// (the settings, the window, the fonts, the file watcher, the GUI manager...).
//
//   Service<T>::Get()       the installed instance, or nullptr: an optional service (Python,
//                           the file watcher) may be absent, and every caller copes.
//   Service<T>::Require()   the instance of a service that always exists after start-up
//                           (the GUI manager); its absence is a fatal stop naming it.
//   ServiceStack            owns services and installs each one as it is added; it removes
//                           and destroys them in the reverse order. The application keeps
//                           one, so start-up and shut-down order can be read in one place.
//   ScopedService<T>        installs an instance the caller owns for one scope (tests), and
//                           puts back what was installed before.
//
// Installing and removing happen on the main thread; Get is safe from any thread.
#pragma once

#include <atomic>
#include <functional>
#include <typeinfo>
#include <memory>
#include <utility>
#include <vector>

// The fatal stop of Require: "Service '<type>' is missing".
[[noreturn]] void StopForMissingService(std::type_info const &type);

template <typename T>
class Service {
public:
    static T *Get() { return s_instance.load(std::memory_order_acquire); }

    static T &Require()
    {
        T *const instance = Get();
        if (!instance)
            StopForMissingService(typeid(T));
        return *instance;
    }

    // Installs the instance (not owned; nullptr removes) and returns the previous one.
    static T *Install(T *instance) { return s_instance.exchange(instance, std::memory_order_acq_rel); }

private:
    static inline std::atomic<T *> s_instance{nullptr};
};

template <typename T>
class ScopedService {
public:
    explicit ScopedService(T &instance) : m_previous(Service<T>::Install(&instance)) {}
    ~ScopedService() { Service<T>::Install(m_previous); }
    ScopedService(ScopedService const &) = delete;
    ScopedService &operator=(ScopedService const &) = delete;

private:
    T *m_previous;
};

class ServiceStack {
public:
    ServiceStack() = default;
    ServiceStack(ServiceStack const &) = delete;
    ServiceStack &operator=(ServiceStack const &) = delete;
    ~ServiceStack() { Clear(); }

    // Takes the instance and installs it as the service T (an interface it implements, or
    // its own type). Returns it, or nullptr when the instance is null (creation failed).
    template <typename T, typename Impl>
    Impl *Add(std::unique_ptr<Impl> instance)
    {
        if (!instance)
            return nullptr;
        Impl *raw = instance.get();
        T *previous = Service<T>::Install(raw);
        std::shared_ptr<Impl> owned(std::move(instance));
        m_teardown.push_back([owned, previous]() mutable {
            Service<T>::Install(previous);
            owned.reset();
        });
        return raw;
    }

    // Installs an object that lives elsewhere (a function-local static, a member of another
    // service) as the service T until the stack is cleared.
    template <typename T>
    T *AddUnowned(T &instance)
    {
        T *previous = Service<T>::Install(&instance);
        m_teardown.push_back([previous] { Service<T>::Install(previous); });
        return &instance;
    }

    // Removes and destroys every service, the last added first.
    void Clear()
    {
        while (!m_teardown.empty()) {
            auto step = std::move(m_teardown.back());
            m_teardown.pop_back();
            step();
        }
    }

private:
    std::vector<std::function<void()>> m_teardown;
};
