// Whether the web panel can be served with its settings: one rule for the settings file,
// the settings panel and the server.
#include <gtest/gtest.h>

#include <string>

#include "services/settings/ExitPassword.h"
#include "services/settings/WebPanelSettings.h"

namespace {

TEST(WebPanelSettings, OneRuleSaysWhyThePanelCannotBeServed) {
    const std::string hash = HashExitPassword("copper wire", 1000);
    struct Case {
        const char* address;
        std::string password;
        const char* certificate;
        const char* key;
        const char* says;  // null: it can be served
    };
    const Case cases[] = {
        {"127.0.0.1", "", "", "", nullptr},
        {"127.0.0.2", "", "", "", nullptr},  // all of 127/8 is this computer
        {"::1", "", "", "", nullptr},
        {"::ffff:127.0.0.1", "", "", "", nullptr},
        {"0.0.0.0", hash, "", "", nullptr},
        {"192.168.1.20", hash, "/etc/cert.pem", "/etc/key.pem", nullptr},
        {"0.0.0.0", "", "", "", "only with a PASSWORD"},
        {"::", "", "", "", "only with a PASSWORD"},
        {"::ffff:192.168.1.2", "", "", "", "only with a PASSWORD"},
        {"128.0.0.1", "", "", "", "only with a PASSWORD"},
        {"localhost", "", "", "", "is not an IP address"},  // a name is not an address
        {"192.168.1.300", hash, "", "", "is not an IP address"},
        {"", "", "", "", "is not an IP address"},
        {"127.0.0.1", "copper wire", "", "", "nobody could log in"},  // typed, not hashed
        {"127.0.0.1", "", "/etc/cert.pem", "", "both a CERTIFICATE and its KEY"},
        {"127.0.0.1", "", "", "/etc/key.pem", "both a CERTIFICATE and its KEY"},
    };
    for (const Case& c : cases) {
        WebPanelSettings s;
        s.address = c.address;
        s.password = c.password;
        s.certificate = c.certificate;
        s.key = c.key;
        const std::optional<std::string> problem = WebPanelProblem(s);
        if (!c.says) {
            EXPECT_FALSE(problem.has_value()) << c.address << ": " << problem.value_or("");
        } else {
            ASSERT_TRUE(problem.has_value()) << c.address;
            EXPECT_NE(problem->find(c.says), std::string::npos) << *problem;
        }
    }
}

}  // namespace
