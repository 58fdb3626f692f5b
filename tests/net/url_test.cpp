// URL splitting, relative locations, NthPos, URL paths and hexadecimal digits.
#include "net/http/urlsplit.h"

#include <gtest/gtest.h>
#include <utility>

using namespace net;

namespace
{

struct Parts {
    QString proto, user, pass, host, port, path;
};

Parts split(const QString &url, const QString &base = QString())
{
    Parts p;
    p.path = base;
    SplitUrl(url, p.proto, p.user, p.pass, p.host, p.port, p.path);
    return p;
}

void expectParts(const QString &url, const QString &base, const Parts &want)
{
    Parts got = split(url, base);
    EXPECT_EQ(got.proto, want.proto) << url.toStdString();
    EXPECT_EQ(got.user, want.user) << url.toStdString();
    EXPECT_EQ(got.pass, want.pass) << url.toStdString();
    EXPECT_EQ(got.host, want.host) << url.toStdString();
    EXPECT_EQ(got.port, want.port) << url.toStdString();
    EXPECT_EQ(got.path, want.path) << url.toStdString();
}

TEST(Url, AbsoluteForms)
{
    const QString base = QStringLiteral("/base/page.htm");
    expectParts(QStringLiteral("http://jean:secret@example.org:8080/dir/page.htm?x=1"), base,
                {"http", "jean", "secret", "example.org", "8080", "/dir/page.htm?x=1"});
    expectParts(QStringLiteral("HTTP://Host"), base, {"http", "", "", "Host", "", ""});
    expectParts(QStringLiteral("host/x"), base, {"", "", "", "host", "", "/x"});
    expectParts(QStringLiteral("host?q=1"), base, {"", "", "", "host", "", "?q=1"});
    expectParts(QStringLiteral("host?q=/a"), base, {"", "", "", "host", "", "?q=/a"});
    expectParts(QStringLiteral("/only/path"), base, {"http", "", "", "", "", "/only/path"});
    expectParts(QStringLiteral("/"), base, {"http", "", "", "", "", "/"});
    expectParts(QStringLiteral("host:81"), base, {"", "", "", "host", "81", ""});
    expectParts(QStringLiteral("ftp://user@files.example/pub"), base,
                {"ftp", "user", "", "files.example", "", "/pub"});
    expectParts(QStringLiteral("svn+ssh://h/r"), base, {"svn+ssh", "", "", "h", "", "/r"});
    expectParts(QStringLiteral("mailto:someone@example.org"), base,
                {"mailto", "someone", "", "example.org", "", ""});
    expectParts(QStringLiteral("http:/rel/page"), base, {"http", "", "", "", "", "/rel/page"});
    expectParts(QStringLiteral("user:pw@proxy.example:3128"), base,
                {"", "user", "pw", "proxy.example", "3128", ""});
    // A scheme with a character it may not hold is no scheme.
    expectParts(QStringLiteral("a b://host/x"), base, {"http", "", "", "a b", "", "//host/x"});
    expectParts(QString(), base, {"", "", "", "", "", ""});
}

TEST(Url, KeptDepartures)
{
    const QString base = QStringLiteral("/a/b/c.htm");
    // The last "@" ends the user information.
    expectParts(QStringLiteral("http://a@b@host/"), base, {"http", "a@b", "", "host", "", "/"});
    // Without a scheme "//host/x" is a path.
    expectParts(QStringLiteral("//host/x"), base, {"http", "", "", "", "", "/host/x"});
    // An IPv6 literal splits at its last colon.
    expectParts(QStringLiteral("http://[::1]:8080/"), base, {"http", "", "", "[::1]", "8080", "/"});
    expectParts(QStringLiteral("http://[::1]/"), base, {"http", "", "", "[:", "1]", "/"});
    // Relative forms other than "./" and "../" are not resolved.
    expectParts(QStringLiteral("?y"), base, {"", "", "", "", "", "?y"});
    expectParts(QStringLiteral("g#s"), base, {"", "", "", "g#s", "", ""});
    expectParts(QStringLiteral(";x"), base, {"", "", "", ";x", "", ""});
}

TEST(Url, RelativeLocations)
{
    const QString base = QStringLiteral("/a/b/c.htm");
    EXPECT_EQ(split(QStringLiteral("../../img.gif"), base).path, QStringLiteral("/img.gif"));
    EXPECT_EQ(split(QStringLiteral("./d.htm"), base).path, QStringLiteral("/a/b/d.htm"));
    EXPECT_TRUE(split(QStringLiteral("./d.htm"), base).host.isEmpty());
    EXPECT_TRUE(split(QStringLiteral("./d.htm"), base).proto.isEmpty());
    // Worked examples of RFC 3986 section 5.4 with base /b/c/d;p.
    const QString rfc = QStringLiteral("/b/c/d;p");
    EXPECT_EQ(split(QStringLiteral("./g"), rfc).path, QStringLiteral("/b/c/g"));
    EXPECT_EQ(split(QStringLiteral("../g"), rfc).path, QStringLiteral("/b/g"));
    EXPECT_EQ(split(QStringLiteral("../../g"), rfc).path, QStringLiteral("/g"));
    // More "../" than folders stops at the root.
    EXPECT_EQ(split(QStringLiteral("../../../../g"), rfc).path, QStringLiteral("/g"));
    // A bare name is a host, not a path relative to the base.
    Parts g = split(QStringLiteral("g"), rfc);
    EXPECT_EQ(g.host, QStringLiteral("g"));
    EXPECT_TRUE(g.path.isEmpty());
    Parts gy = split(QStringLiteral("g?y"), rfc);
    EXPECT_EQ(std::tuple(gy.host, gy.path), std::tuple(QStringLiteral("g"), QStringLiteral("?y")));
    // A base without any "/".
    EXPECT_EQ(split(QStringLiteral("./x"), QStringLiteral("page")).path, QStringLiteral("/x"));
    EXPECT_EQ(split(QStringLiteral("../x"), QString()).path, QStringLiteral("/x"));
}

TEST(Url, NthPosUrlPathAndHexDigits)
{
    EXPECT_EQ(NthPos(QStringLiteral("/"), QStringLiteral("a/b/c"), -1), 4);
    EXPECT_EQ(NthPos(QStringLiteral("/"), QStringLiteral("a/b/c"), -2), 2);
    EXPECT_EQ(NthPos(QStringLiteral("/"), QStringLiteral("a/b/c"), -3), 0);
    EXPECT_EQ(NthPos(QStringLiteral("/"), QStringLiteral("a/b/c"), 1), 2);
    EXPECT_EQ(NthPos(QStringLiteral("/"), QStringLiteral("a/b/c"), 2), 4);
    EXPECT_EQ(NthPos(QStringLiteral("/"), QStringLiteral("a/b/c"), 3), 0);
    EXPECT_EQ(NthPos(QStringLiteral("/"), QStringLiteral("a/b/c"), 0), 0);
    EXPECT_EQ(NthPos(QStringLiteral("z"), QStringLiteral("a/b/c"), -1), 0);
    EXPECT_EQ(NthPos(QStringLiteral("ab"), QStringLiteral("abxab"), -1), 4);

    EXPECT_EQ(UrlPath(QStringLiteral("http://h/a/b?c/d")), QStringLiteral("http://h/a/"));
    EXPECT_EQ(UrlPath(QStringLiteral("http://h/a/b")), QStringLiteral("http://h/a/"));
    EXPECT_EQ(UrlPath(QStringLiteral("mailto:x")), QStringLiteral("mailto:"));
    EXPECT_EQ(UrlPath(QStringLiteral("page?x/y")), QString());
    EXPECT_EQ(UrlPath(QString()), QString());

    const QString digits = QStringLiteral("0123456789abcdefABCDEF");
    for (int i = 0; i < digits.size(); ++i) {
        EXPECT_TRUE(IsXDigit(digits[i]));
        EXPECT_EQ(XDigit(digits[i]), i < 16 ? i : i - 6);
    }
    for (QChar c : QStringLiteral("gGz/:@ \xe9"))
        EXPECT_FALSE(IsXDigit(c)) << int(c.unicode());
}

TEST(Url, ReferencesResolveAsTheStandardsExamples)
{
    // The examples of RFC 3986 (5.4) from the base http://a/b/c/d;p?q,
    // as the path and query they give.
    const QString base = QStringLiteral("/b/c/d;p?q");
    const std::pair<const char *, const char *> examples[] = {
        {"g", "/b/c/g"},
        {"./g", "/b/c/g"},
        {"g/", "/b/c/g/"},
        {"/g", "/g"},
        {"?y", "/b/c/d;p?y"},
        {"g?y", "/b/c/g?y"},
        {"#s", "/b/c/d;p?q"},
        {"g#s", "/b/c/g"},
        {"g?y#s", "/b/c/g?y"},
        {";x", "/b/c/;x"},
        {"g;x", "/b/c/g;x"},
        {"", "/b/c/d;p?q"},
        {".", "/b/c/"},
        {"./", "/b/c/"},
        {"..", "/b/"},
        {"../", "/b/"},
        {"../g", "/b/g"},
        {"../..", "/"},
        {"../../", "/"},
        {"../../g", "/g"},
        {"../../../g", "/g"},
        {"../../../../g", "/g"},
        {"/./g", "/g"},
        {"/../g", "/g"},
        {"g.", "/b/c/g."},
        {".g", "/b/c/.g"},
        {"g..", "/b/c/g.."},
        {"..g", "/b/c/..g"},
        {"./../g", "/b/g"},
        {"./g/.", "/b/c/g/"},
        {"g/./h", "/b/c/g/h"},
        {"g/../h", "/b/c/h"},
        {"g;x=1/./y", "/b/c/g;x=1/y"},
        {"g;x=1/../y", "/b/c/y"},
        {"g?y/./x", "/b/c/g?y/./x"},
        {"g?y/../x", "/b/c/g?y/../x"},
        {"g#s/./x", "/b/c/g"},
        {"g#s/../x", "/b/c/g"},
    };
    for (const auto &[reference, target] : examples)
        EXPECT_EQ(ResolvePath(base, QLatin1String(reference)), QLatin1String(target)) << reference;
    EXPECT_EQ(RemoveDotSegments(QStringLiteral("/a/b/c/./../../g")), QStringLiteral("/a/g"));
    EXPECT_EQ(RemoveDotSegments(QStringLiteral("mid/content=5/../6")), QStringLiteral("mid/6"));

    for (const char *url : {"http://h/x", "HTTPS://h", "ftp://h", "svn+ssh://h", "a.b-c://h"})
        EXPECT_TRUE(HasSchemeAndAuthority(QLatin1String(url))) << url;
    for (const char *url : {"//h/x", "/a://b", "?x=http://h", "c", "1http://h", "://h", "h t://x"})
        EXPECT_FALSE(HasSchemeAndAuthority(QLatin1String(url))) << url;
}

} // namespace
