#include "common/orrivan/net/http/url.h"

#include <gtest/gtest.h>

#include "common/orrivan/net/http/header.h"
#include "common/orrivan/net/http/query.h"

namespace offerdesk::common::http {
namespace {

TEST(UrlTest, WellFormedUrlsSerialiseBackByteForByte) {
  for (const char* text : {
           "https://console.example.com/rest/v2/services?inline-relations-depth=1",
           "http://127.0.0.1:8080/",
           "https://user:secret@host.example/a/b%2Fc?x=1&x=2;y#frag",
           "http://[::1]:9000/path?",
           "https://host.example",
           "http://host.example/a+b/%7Euser/caf%C3%A9?q=%20+",
       }) {
    auto url = Url::Parse(text);
    ASSERT_TRUE(url) << text << ": " << url.error().Message();
    EXPECT_EQ(url->String(), text);
  }
}

TEST(UrlTest, PartsOfAUrl) {
  auto url = Url::Parse("HTTPS://u:p@[::1]:8443/a%20b?x=1#f");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->scheme, "https");
  EXPECT_EQ(url->host, "[::1]:8443");
  EXPECT_EQ(url->Hostname(), "::1");
  EXPECT_EQ(url->Port(), "8443");
  EXPECT_EQ(url->RequestUri(), "/a%20b?x=1");
  EXPECT_EQ(url->Redacted(), "https://u:xxxxx@[::1]:8443/a%20b?x=1#f");

  auto bare = Url::Parse("http://host.example");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->RequestUri(), "/");
  EXPECT_EQ(bare->EffectivePort(), "80");
}

TEST(UrlTest, BytesThatCannotTravelInARequestLineAreEscaped) {
  auto url = Url::Parse("http://host.example/a b/\xC3\xA9\"?q=a b");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->String(), "http://host.example/a%20b/%C3%A9%22?q=a%20b");
  EXPECT_EQ(url->RequestUri(), "/a%20b/%C3%A9%22?q=a%20b");
}

TEST(UrlTest, MalformedUrlsAreRejectedWithTheReason) {
  struct Case {
    const char* text;
    const char* message;
  };
  for (const Case& c : {
           Case{"", "parse \"\": empty url"},
           Case{"/oauth/token", "parse \"/oauth/token\": missing protocol scheme"},
           Case{"://host/", "parse \"://host/\": missing protocol scheme"},
           Case{"http:///path", "parse \"http:///path\": missing host"},
           Case{"http://a b.example/", "parse \"http://a b.example/\": invalid character \" \" in host name"},
           Case{"http://host:80x/", "parse \"http://host:80x/\": invalid port \":80x\" after host"},
           Case{"http://host:99999/", "parse \"http://host:99999/\": invalid port \":99999\" after host"},
           Case{"http://host/%zz", "parse \"http://host/%zz\": invalid URL escape \"%zz\""},
           Case{"http://host/a\nb", "parse \"http://host/a\\nb\": invalid control character in URL"},
           // A password never shows in the message.
           Case{"http://me:s3cret@bad host/",
                "parse \"http://me:xxxxx@bad host/\": invalid character \" \" in host name"},
       }) {
    auto url = Url::Parse(c.text);
    ASSERT_FALSE(url) << c.text;
    EXPECT_EQ(url.error().Message(), c.message);
  }
}

TEST(UrlTest, PasswordsInTextsNamingAUrlAreMasked) {
  struct Case {
    const char* text;
    const char* shown;
  };
  for (const Case& c : {
           Case{"https://me:s3cr3t@console.example/rest", "https://me:xxxxx@console.example/rest"},
           Case{"me:s3cr3t@console.example:8443/", "me:xxxxx@console.example:8443/"},
           Case{"http://me:p@ss:w0rd@127.0.0.1:1", "http://me:xxxxx@127.0.0.1:1"},
           Case{"http://me:s3cr3t@bad host/", "http://me:xxxxx@bad host/"},
           // A "//" later in a text without a scheme does not start it.
           Case{"me:s3cr3t@host//api", "me:xxxxx@host//api"},
           Case{"me:s3cr3t@host/?next=https://x", "me:xxxxx@host/?next=https://x"},
           Case{"//me:s3cr3t@host/", "//me:xxxxx@host/"},
           // Nothing to mask: no password, or the "@" is not in the authority.
           Case{"https://me@console.example/", "https://me@console.example/"},
           Case{"https://console.example/a:b@c", "https://console.example/a:b@c"},
           Case{"console.example/a:b@c", "console.example/a:b@c"},
           Case{"", ""},
       }) {
    EXPECT_EQ(RedactUrlText(c.text), c.shown) << c.text;
  }
}

TEST(UrlTest, ReferencesResolveAgainstTheBase) {
  auto base = Url::Parse("https://api.example/a/b/c?q=1");
  ASSERT_TRUE(base);
  struct Case {
    const char* ref;
    const char* want;
  };
  for (const Case& c : {
           Case{"/next", "https://api.example/next"},
           Case{"d", "https://api.example/a/b/d"},
           Case{"../d?x=2", "https://api.example/a/d?x=2"},
           Case{"./", "https://api.example/a/b/"},
           Case{"?z=3", "https://api.example/a/b/c?z=3"},
           Case{"//other.example/p", "https://other.example/p"},
           Case{"http://other.example:8080/x/../y", "http://other.example:8080/y"},
           Case{"../../../../up", "https://api.example/up"},
       }) {
    auto ref = Url::ParseReference(c.ref);
    ASSERT_TRUE(ref) << c.ref;
    EXPECT_EQ(base->ResolveReference(*ref).String(), c.want) << c.ref;
  }
}

TEST(QueryTest, EscapingKeepsOnlyUnreservedBytes) {
  EXPECT_EQ(QueryEscape("AZaz09-_.~"), "AZaz09-_.~");
  EXPECT_EQ(QueryEscape("x y+z/&=?#%\xC3\xA9"), "x+y%2Bz%2F%26%3D%3F%23%25%C3%A9");
  EXPECT_EQ(QueryEscape(std::string("\0\x7f", 2)), "%00%7F");
}

TEST(QueryTest, EncodeSortsKeysAndKeepsValueOrder) {
  Values values{{"b", {"2", "1"}}, {"a", {"x y"}}, {"B", {""}}};
  EXPECT_EQ(EncodeQuery(values), "B=&a=x+y&b=2&b=1");
  EXPECT_EQ(EncodeQuery({}), "");
}

TEST(QueryTest, ParseReadsWhatEncodeWritesAndSkipsUnreadablePairs) {
  EXPECT_EQ(ParseQuery("a=x+y&b=%2F&b=&c"), (Values{{"a", {"x y"}}, {"b", {"/", ""}}, {"c", {""}}}));
  EXPECT_EQ(ParseQuery("ok=1&bad=%zz&semi=1;2&&"), (Values{{"ok", {"1"}}}));
  auto unescaped = QueryUnescape("%4");
  ASSERT_FALSE(unescaped);
  EXPECT_EQ(unescaped.error().Message(), "invalid URL escape \"%4\"");
}

TEST(HeaderTest, KeysAreCanonical) {
  struct Case {
    const char* key;
    const char* canonical;
  };
  for (const Case& c : {
           Case{"content-type", "Content-Type"}, Case{"ACCEPT-LANGUAGE", "Accept-Language"},
           Case{"x-api-KEY", "X-Api-Key"}, Case{"www-authenticate", "Www-Authenticate"},
           Case{"-odd--key", "-Odd--Key"},
           Case{"bad key", "bad key"},  // not a header name: left alone, refused when sent
       }) {
    EXPECT_EQ(CanonicalHeaderKey(c.key), c.canonical) << c.key;
  }

  Header header;
  header.Add("accept-language", "fr_FR");
  header.Add("Accept-Language", "fr");
  header.Set("content-type", "text/plain");
  EXPECT_EQ(header.Values("ACCEPT-LANGUAGE"), (std::vector<std::string>{"fr_FR", "fr"}));
  EXPECT_EQ(header.Get("Content-Type"), "text/plain");
  EXPECT_EQ(header.Get("Missing"), "");
  header.Set("Accept-Language", "de");
  EXPECT_EQ(header.Values("accept-language"), (std::vector<std::string>{"de"}));
}

}  // namespace
}  // namespace offerdesk::common::http
