/*
 * Checks the rules that decide whether a window may run a command or open a URL. One small allow
 * list, built by table(), feeds both the command check and the URL scope check, and the cases vary
 * one condition at a time. The wildcard matching that window labels and URL patterns depend on is
 * tested by itself at the end.
 */
#include "shell/command_permissions.hpp"

#include <gtest/gtest.h>

namespace {

// Builds a grant for one window pattern. The origin defaults to Local, so only the remote case has
// to name it.
shell::CommandGrant grant(std::string window, shell::OriginKind origin = shell::OriginKind::Local) {
    shell::CommandGrant g;
    g.window_patterns = {std::move(window)};
    g.origin = origin;
    return g;
}

shell::CommandAllowList table() {
    shell::CommandAllowList t;
    t.allowed["plugin:window|show"] = {grant("main")};
    t.allowed["plugin:app|name"] = {grant("tool-*")};
    t.allowed["plugin:dialog|message"] = {grant("main")};
    // The same grant is both allowed and denied, to show that a denial wins.
    t.denied["plugin:dialog|message"] = {grant("main")};
    t.allowed["plugin:remote|ping"] = {grant("main", shell::OriginKind::Remote)};
    t.namespace_scopes["opener"] = {.allow = {"https://*", "mailto:*"},
                                    .deny = {"https://blocked.example/*"}};
    return t;
}

// The command key must match exactly, including case and the "plugin:" prefix. The label must
// match the whole pattern, so "mainx" fails against "main" while "tool-1" passes "tool-*". Origin
// works both ways: a Remote grant does not admit a local page, nor a Local grant a remote one.
TEST(CommandPermissions, GrantNeedsWindowLabelOriginAndNoDenial) {
    struct Case {
        const char* key;
        const char* window;
        bool local;
        bool admitted;
    };
    const auto t = table();
    for (const auto& c : {
             Case{"plugin:window|show", "main", true, true},
             Case{"plugin:window|show", "main", false, false},
             Case{"plugin:window|show", "other", true, false},
             Case{"plugin:window|show", "mainx", true, false},
             Case{"plugin:window|Show", "main", true, false},
             Case{"plugin:window|hide", "main", true, false},
             Case{"window|show", "main", true, false},
             Case{"plugin:app|name", "tool-1", true, true},
             Case{"plugin:app|name", "main", true, false},
             Case{"plugin:dialog|message", "main", true, false},
             Case{"plugin:remote|ping", "main", false, true},
             Case{"plugin:remote|ping", "main", true, false},
         }) {
        const auto result = shell::check_command(t, c.key, {c.window, c.local});
        EXPECT_EQ(result.has_value(), c.admitted) << c.key << " from " << c.window;
        if (!result) {
            // The refusal names the command but not the reason, so a wrong window, a wrong origin
            // and an unknown command read the same.
            EXPECT_EQ(result.error(), std::string("Command ") + c.key + " not allowed by ACL");
        }
    }
}

TEST(CommandPermissions, UrlScopeAllowsMatchingPatternsUnlessDenied) {
    const auto t = table();
    struct Case {
        const char* ns;
        const char* url;
        bool allowed;
    };
    for (const auto& c :
         {Case{"opener", "https://example.com/x", true}, Case{"opener", "mailto:a@b.c", true},
          Case{"opener", "http://example.com/", false},
          Case{"opener", "https://blocked.example/a", false},
          Case{"opener", "file:///etc/passwd", false},
          Case{"dialog", "https://example.com/", false}}) {
        EXPECT_EQ(shell::url_in_scope(t, c.ns, c.url), c.allowed) << c.url;
    }
}

TEST(Glob, StarMatchesAnyRun) {
    struct Case {
        const char* pattern;
        const char* text;
        bool match;
    };
    for (const auto& c :
         {Case{"main", "main", true}, Case{"main", "main2", false}, Case{"*", "", true},
          Case{"a*c", "abbbc", true}, Case{"a*c", "abbb", false}, Case{"*b*", "abc", true},
          Case{"https://*", "https://", true}, Case{"https://*", "http://x", false},
          Case{"a*b*c", "aXbYbZc", true}, Case{"", "", true}, Case{"", "x", false}}) {
        EXPECT_EQ(shell::glob_match(c.pattern, c.text), c.match) << c.pattern << " ~ " << c.text;
    }
}

}  // namespace
