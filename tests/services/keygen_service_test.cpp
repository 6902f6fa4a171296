#include <gtest/gtest.h>

#include "keygen/config.hpp"
#include "services/keygen.hpp"

namespace {

using services::AccountConfig;
using services::KeygenService;

AccountConfig account_with_domain(std::string domain) {
    AccountConfig account;
    account.name = "Main";
    account.account_id = "acct-42";
    account.token = keygen::Token("prod-SECRET-token");
    account.domain = std::move(domain);
    return account;
}

TEST(KeygenService, TheDomainDecidesTheBaseAddress) {
    const std::string public_url = keygen::public_api_url();
    struct Case {
        std::string domain;
        std::string api_url;
    };
    const std::vector<Case> cases{
        {"", public_url},
        {"licensing.example.com", "https://licensing.example.com"},
        {"http://10.0.0.5:3000/api/", "http://10.0.0.5:3000/api/"},
        {"https://host.example/base", "https://host.example/base"},
        {" host.example", "https:// host.example"},  // used as stored, never trimmed
        {"HTTP://host.example",
         "https://HTTP://host.example"},  // the scheme test is case-sensitive
        {public_url, public_url},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeygenService::config_for(account_with_domain(c.domain)).api_url, c.api_url)
            << c.domain;
    }
}

TEST(KeygenService, ConfigureInstallsTheAccountAndClearRestoresTheDefault) {
    KeygenService service;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(service.configure(account_with_domain("")));
    const std::string out = testing::internal::GetCapturedStdout();

    auto installed = keygen::config_snapshot().value();
    EXPECT_EQ(installed.account, "acct-42");
    EXPECT_EQ(installed.api_version, "1.7");
    EXPECT_EQ(installed.api_prefix, "v1");
    EXPECT_EQ(installed.user_agent, "Quorlan/1.0.0");
    EXPECT_EQ(installed.max_clock_drift, std::nullopt);
    EXPECT_EQ(installed.verify_keygen_signature, std::nullopt);
    ASSERT_TRUE(installed.token);
    EXPECT_EQ(installed.token->reveal(), "prod-SECRET-token");

    EXPECT_EQ(out.rfind("Configuring keygen with: ", 0), 0u) << out;
    EXPECT_NE(out.find("acct-42"), std::string::npos) << out;
    EXPECT_NE(out.find("token: present"), std::string::npos) << out;
    EXPECT_EQ(out.find("SECRET"), std::string::npos) << out;
    EXPECT_EQ(out.back(), '\n');
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);

    ASSERT_TRUE(service.clear());
    auto cleared = keygen::config_snapshot().value();
    EXPECT_EQ(cleared.api_url, keygen::public_api_url());
    EXPECT_EQ(cleared.account, "");
    EXPECT_FALSE(cleared.token);
    EXPECT_FALSE(cleared.user_agent);
}

}  // namespace
