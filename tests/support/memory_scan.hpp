#pragma once
// Finds where the test process's own memory holds a text: a check that no copy of a token
// outlives the call that needed it, as a memory image of the running program would show.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

/// A text made at run time in a mapping of its own, so that the test's code and data hold no copy
/// of it and a scan can leave this one out. Zeroed when destroyed.
class CanaryText {
  public:
    /// 40 letters and digits that depend on `seed`.
    explicit CanaryText(unsigned seed);
    ~CanaryText();
    CanaryText(const CanaryText&) = delete;
    CanaryText& operator=(const CanaryText&) = delete;

    std::string_view text() const { return {m_page, kLength}; }
    const char* page() const { return m_page; }

    static constexpr std::size_t kLength = 40;

  private:
    char* m_page;
};

/// The bytes just before each copy of the canary in the process's readable memory (at most 32
/// each), its own mapping and the scan's buffer left out.
std::vector<std::string> copies_in_memory(const CanaryText& canary);

}  // namespace test_support
