#include <gtest/gtest.h>

#include "shell/gtk_event_bridge.hpp"

namespace {

// The page bridge's dispatch gets two JSON string literals; anything the payload holds must stay
// inside them, so a hostile text can never run as script.
TEST(EventDelivery, PayloadTravelsAsOneJsonStringLiteral) {
    struct Case {
        std::string event;
        std::string payload;
        std::string script;
    };
    const Case cases[] = {
        {"log://log", R"({"level":3,"message":"ready"})",
         R"(window.__SHELL__&&window.__SHELL__._dispatch("log://log","{\"level\":3,\"message\":\"ready\"}");)"},
        {"e", "\"\");alert(1);//",
         R"(window.__SHELL__&&window.__SHELL__._dispatch("e","\"\");alert(1);//");)"},
        {"e", "</script>\n\\",
         R"(window.__SHELL__&&window.__SHELL__._dispatch("e","</script>\n\\");)"},
        {"e", "bad \xFF byte",
         "window.__SHELL__&&window.__SHELL__._dispatch(\"e\",\"bad \xEF\xBF\xBD byte\");"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::event_delivery_script(c.event, c.payload), c.script);
}

}  // namespace
