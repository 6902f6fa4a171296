/*
 * Decides whether a caller may run a command and whether a URL lies within a namespace's scope.
 * Both decisions consult a deny list and an allow list through the same wildcard matcher: a deny
 * match wins, and without an allow match the answer is no.
 */
#include "shell/command_permissions.hpp"

#include <algorithm>

namespace shell {
namespace {

// The origin kind must be equal, so a local grant never covers a remote caller. A grant with no
// window patterns matches no window.
bool grant_matches(const CommandGrant& grant, const CommandCaller& caller) {
    const auto caller_kind = caller.local_origin ? OriginKind::Local : OriginKind::Remote;
    if (grant.origin != caller_kind) return false;
    return std::any_of(
        grant.window_patterns.begin(), grant.window_patterns.end(),
        [&](const std::string& pattern) { return glob_match(pattern, caller.window_label); });
}

bool any_grant_matches(const std::map<std::string, std::vector<CommandGrant>>& grants,
                       std::string_view key, const CommandCaller& caller) {
    const auto it = grants.find(std::string(key));
    if (it == grants.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(),
                       [&](const CommandGrant& grant) { return grant_matches(grant, caller); });
}

bool any_pattern_matches(const std::vector<std::string>& patterns, std::string_view text) {
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const std::string& pattern) { return glob_match(pattern, text); });
}

}  // namespace

// Matches the whole text, with "*" standing for any run of characters, including none and
// including separators. Other characters match only themselves, case-sensitively, and "*" cannot
// be escaped.
bool glob_match(std::string_view pattern, std::string_view text) {
    // Iterative matcher with one backtrack point: the last "*" seen.
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t star = std::string_view::npos;
    std::size_t star_text = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            // Tested before the literal comparison, so a "*" in the text cannot use up the
            // pattern's wildcard as a plain character.
            star = p++;
            star_text = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::string_view::npos) {
            // On a mismatch the last "*" takes one more character and matching resumes behind it.
            // With "a*c" and "abcc", the star first grows over "b", then over the first "c", so
            // the final "c" meets the end of the text.
            p = star + 1;
            t = ++star_text;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Pattern left over after trailing stars means the text ended too early: "ab*" matches "ab",
    // but "ab*c" does not.
    return p == pattern.size();
}

tl::expected<void, std::string> check_command(const CommandAllowList& table, std::string_view key,
                                              const CommandCaller& caller) {
    if (!any_grant_matches(table.denied, key, caller) &&
        any_grant_matches(table.allowed, key, caller)) {
        return {};
    }
    return tl::make_unexpected("Command " + std::string(key) + " not allowed by ACL");
}

bool url_in_scope(const CommandAllowList& table, std::string_view ns, std::string_view url) {
    const auto it = table.namespace_scopes.find(std::string(ns));
    // A namespace without a scope entry permits no URL.
    if (it == table.namespace_scopes.end()) return false;
    return !any_pattern_matches(it->second.deny, url) && any_pattern_matches(it->second.allow, url);
}

}  // namespace shell
