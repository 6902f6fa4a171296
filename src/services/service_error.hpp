#pragma once
// Service-layer errors: a message with a chain of context texts; the display text is the
// outermost context only (or the message when there is no context).

#include <string>
#include <vector>

namespace services {

struct ServiceError {
    std::string message;
    std::vector<std::string> contexts;  // innermost first

    static ServiceError make(std::string message) { return {std::move(message), {}}; }
    ServiceError context(std::string text) && {
        contexts.push_back(std::move(text));
        return std::move(*this);
    }
    std::string display() const { return contexts.empty() ? message : contexts.back(); }
    /// Every level, outermost first, joined by ": " (for the fatal start-up message).
    std::string full() const {
        std::string out;
        for (auto it = contexts.rbegin(); it != contexts.rend(); ++it) out += *it + ": ";
        return out + message;
    }
};

}  // namespace services
