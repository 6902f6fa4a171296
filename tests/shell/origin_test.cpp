/*
 * Checks which URLs count as the application's own and what happens when a page tries to navigate.
 * The first test covers the origin check, and the second covers the verdict drawn from a URL and
 * whether the user started the navigation.
 */
#include "shell/origin.hpp"

#include <gtest/gtest.h>

namespace {

using shell::NavigationVerdict;

// The origin must stand at the very start and be followed by a slash, a question mark or the end.
// A port, a user name or a longer host name such as "localhost.evil.example" makes it a different
// origin.
TEST(Origin, OnlyTheApplicationOriginIsLocal) {
    struct Case {
        const char* url;
        bool local;
    };
    for (const auto& c :
         {Case{"app://localhost", true}, Case{"app://localhost/", true},
          Case{"app://localhost/dashboard?x=1#y", true}, Case{"app://localhost?x", true},
          Case{"app://localhost:8080/", false}, Case{"app://localhost.evil.example/", false},
          Case{"app://user@localhost/", false}, Case{"app://other/", false},
          Case{"http://localhost/", false}, Case{"https://example.com/app://localhost", false},
          Case{"about:blank", false}, Case{"", false}}) {
        EXPECT_EQ(shell::is_app_origin(c.url), c.local) << c.url;
    }
}

TEST(Origin, NavigationStaysOnTheApplication) {
    struct Case {
        const char* url;
        bool by_user;
        NavigationVerdict verdict;
    };
    for (const auto& c : {
             Case{"app://localhost/licenses", false, NavigationVerdict::Allow},
             Case{"app://localhost/licenses", true, NavigationVerdict::Allow},
             Case{"https://example.com/", true, NavigationVerdict::OpenExternally},
             Case{"HTTP://example.com/", true, NavigationVerdict::OpenExternally},
             Case{"https://example.com/", false, NavigationVerdict::Refuse},
             Case{"mailto:someone@example.com", true, NavigationVerdict::Refuse},
             Case{"file:///etc/passwd", true, NavigationVerdict::Refuse},
             Case{"javascript:alert(1)", true, NavigationVerdict::Refuse},
             Case{"about:blank", false, NavigationVerdict::Refuse},
             Case{"data:text/html,<p>x</p>", true, NavigationVerdict::Refuse},
         }) {
        EXPECT_EQ(shell::decide_navigation(c.url, c.by_user), c.verdict) << c.url;
    }
}

}  // namespace
