#include "core/WebAddress.h"

#include <gtest/gtest.h>

namespace {

TEST(WebAddress, OnlyAbsoluteHttpAddressesWithAHostPass) {
    struct Case {
        const char* text;
        bool ok;
    };
    const Case cases[] = {
        {"http://cdn.example.org/a.mkv", true},
        {"https://cdn.example.org/a.mkv?x=1", true},
        {"HTTP://CDN.EXAMPLE.ORG/A.MKV", true},   // the scheme is compared without case
        {"Https://cdn.example.org", true},
        {"hTtP://127.0.0.1:8080/x", true},
        {"ftp://cdn.example.org/a.mkv", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"httpx://cdn.example.org", false},
        {"http:///no-host", false},
        {"/relative/path", false},
        {" https://cdn.example.org", false},       // outside white space is not an address
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isHttpAddress(QString::fromLatin1(c.text)), c.ok) << c.text;
}

}  // namespace
