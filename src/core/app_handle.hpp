#pragma once
// The application handle: what plug-ins, services and every procedure reach the application by.
// Copies refer to the same application. Thread: any.

#include <functional>
#include <memory>

#include "core/event_bridge.hpp"
#include "core/state_registry.hpp"

namespace core {

struct AppHandle {
    std::shared_ptr<StateRegistry> registry = std::make_shared<StateRegistry>();
    std::shared_ptr<EventBridge> events;
    /// Ends the event loop and the process with this code. Thread: any.
    std::function<void(int)> exit;

    template <class T>
    std::shared_ptr<T> state() const {
        return registry->state<T>();
    }
    template <class T>
    bool manage(std::shared_ptr<T> value) const {
        return registry->manage(std::move(value));
    }
};

}  // namespace core
