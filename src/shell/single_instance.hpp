#pragma once
// One running instance per user session: the application id is claimed on the session bus, and a
// later start asks the instance that holds it to present its window, then ends.
// Thread: main only; the toolkit must be initialised.

#include <functional>
#include <memory>
#include <string>

namespace shell {

class SingleInstance {
  public:
    /// Claims the id. While this instance holds it, each later start calls on_activate here.
    /// Without a reachable session bus (or when the claim fails) this instance runs as the first,
    /// and the log says why.
    SingleInstance(const std::string& identifier, std::function<void()> on_activate);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    /// Whether another running instance holds the id.
    bool another_holds_it() const;

    /// Asks the instance that holds the id to present its window; returns once the request has
    /// been sent.
    void activate_holder();

  private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace shell
