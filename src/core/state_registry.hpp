#pragma once
// The application's shared-state registry: one reference-counted handle per type.
// Thread: written only on the main thread during set-up; read from any thread afterwards.

#include <cxxabi.h>

#include <any>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>

namespace core {

class StateRegistry {
  public:
    /// Registers the handle for T; a second registration of the same type keeps the first.
    template <class T>
    bool manage(std::shared_ptr<T> value) {
        std::lock_guard lock(m_mutex);
        return m_states.emplace(std::type_index(typeid(T)), std::move(value)).second;
    }

    /// The handle for T. Looking up an unregistered type is a programming error and aborts.
    template <class T>
    std::shared_ptr<T> state() const {
        if (auto found = try_state<T>()) return found;
        std::fprintf(stderr, "state() called before manage() for %s\n",
                     demangled_name(typeid(T).name()).c_str());
        std::abort();
    }

    template <class T>
    std::shared_ptr<T> try_state() const {
        std::lock_guard lock(m_mutex);
        auto it = m_states.find(std::type_index(typeid(T)));
        if (it == m_states.end()) return nullptr;
        return std::any_cast<std::shared_ptr<T>>(it->second);
    }

  private:
    static std::string demangled_name(const char* mangled) {
        int status = 0;
        std::unique_ptr<char, decltype(&std::free)> name(
            abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
        return status == 0 && name ? std::string(name.get()) : std::string(mangled);
    }

    mutable std::mutex m_mutex;
    std::unordered_map<std::type_index, std::any> m_states;
};

}  // namespace core
