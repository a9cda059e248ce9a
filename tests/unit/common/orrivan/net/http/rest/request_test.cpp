#include "common/orrivan/net/http/rest/request.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace offerdesk::common::rest {
namespace {

http::HttpRequest MustBuild(Request& request) {
  auto built = request.Build();
  EXPECT_TRUE(built) << built.error().Message();
  return built ? *built : http::HttpRequest{};
}

TEST(RequestTest, QueryParametersMergeIntoTheUrl) {
  struct Case {
    const char* url;
    std::vector<std::pair<std::string, std::string>> added;
    const char* want;
  };
  const Case cases[] = {
      // Without added parameters the URL goes as written, query and all.
      {"https://console.example/rest/v2/services?inline-relations-depth=1",
       {},
       "https://console.example/rest/v2/services?inline-relations-depth=1"},
      {"https://console.example/x?b=2", {{"a", "x y"}}, "https://console.example/x?a=x+y&b=2"},
      {"https://console.example/x?b=2&a=0",
       {{"b", "3"}, {"a", "1"}, {"b", "&="}},
       "https://console.example/x?a=0&a=1&b=2&b=3&b=%26%3D"},
      {"https://console.example/rest/services/serviceOffering/abc",
       {{"isNew", "true"}},
       "https://console.example/rest/services/serviceOffering/abc?isNew=true"},
      {"https://console.example/x?", {{"k", "\xC3\xA9~"}}, "https://console.example/x?k=%C3%A9~"},
  };
  for (const Case& c : cases) {
    Request request = NewRequest("GET", c.url);
    for (const auto& [key, value] : c.added) request.Query(key, value);
    EXPECT_EQ(MustBuild(request).url.String(), c.want) << c.url;
  }
}

TEST(RequestTest, MalformedUrlsFailToBuild) {
  struct Case {
    const char* url;
    bool with_query;
    const char* message;
  };
  for (const Case& c : {
           Case{"http://bad host/x", true,
                "parse \"http://bad host/x\": invalid character \" \" in host name"},
           Case{"http://bad host/x", false,
                "parse \"http://bad host/x\": invalid character \" \" in host name"},
           Case{"/oauth/token", false, "parse \"/oauth/token\": missing protocol scheme"},
           Case{"", false, "parse \"\": empty url"},
       }) {
    Request request = NewRequest("GET", c.url);
    if (c.with_query) request.Query("a", "1");
    auto built = request.Build();
    ASSERT_FALSE(built) << c.url;
    EXPECT_EQ(built.error().Message(), c.message);
  }
}

TEST(RequestTest, HeadersUseCanonicalKeys) {
  Request request = NewRequest("PUT", "https://console.example/x");
  request.Set("content-type", "image/jpeg").Add("accept-language", "fr_FR").Add("ACCEPT-LANGUAGE", "fr");
  request.Set("x-trace", "1").Set("X-TRACE", "2");
  http::HttpRequest built = MustBuild(request);
  EXPECT_EQ(built.method, "PUT");
  std::vector<std::string> keys;
  for (const auto& [key, values] : built.header) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"Accept-Language", "Content-Type", "X-Trace"}));
  EXPECT_EQ(built.header.Values("Accept-Language"), (std::vector<std::string>{"fr_FR", "fr"}));
  EXPECT_EQ(built.header.Values("X-Trace"), (std::vector<std::string>{"2"}));
}

TEST(RequestTest, BodyEncodingFollowsWhatWasGiven) {
  struct Case {
    const char* name;
    std::function<void(Request&)> fill;
    std::string body;
    std::string content_type;
  };
  nlohmann::ordered_json record = {{"name", "a<b>&c"}, {"url", "http://x"}, {"plan", nullptr}};
  const Case cases[] = {
      {"no body", [](Request&) {}, "", ""},
      {"text", [](Request& r) { r.Body("plain text"); }, "plain text", ""},
      {"bytes",
       [](Request& r) {
         r.Body(Bytes{0, 1, 0xFF});
       },
       std::string("\0\1\xFF", 3), ""},
      {"JSON record in declaration order, through the shared writer", [&](Request& r) { r.Body(record); },
       "{\"name\":\"a\\u003cb\\u003e\\u0026c\",\"url\":\"http://x\",\"plan\":null}", ""},
      {"JSON map with sorted keys",
       [](Request& r) {
         r.Body(nlohmann::json{{"b", 1}, {"a", {1, 2}}});
       },
       "{\"a\":[1,2],\"b\":1}", ""},
      {"form", [](Request& r) { r.Field("b", "2 3").Field("a", "&").Field("b", ""); },
       "a=%26&b=2+3&b=", "application/x-www-form-urlencoded"},
      {"form wins over a custom body", [](Request& r) { r.Body("ignored").Field("k", "v"); }, "k=v",
       "application/x-www-form-urlencoded"},
  };
  for (const Case& c : cases) {
    Request request = NewRequest("POST", "https://console.example/x");
    c.fill(request);
    http::HttpRequest built = MustBuild(request);
    EXPECT_EQ(built.body, c.body) << c.name;
    EXPECT_EQ(built.content_length, static_cast<std::int64_t>(c.body.size())) << c.name;
    EXPECT_EQ(built.header.Get("Content-Type"), c.content_type) << c.name;
  }
}

TEST(RequestTest, JsonThatCannotBeWrittenFailsToBuild) {
  Request request = NewRequest("PUT", "https://console.example/x");
  request.Body(nlohmann::json{{"ratio", std::nan("")}});
  auto built = request.Build();
  ASSERT_FALSE(built);
  EXPECT_EQ(built.error().Message(), "Invalid JSON request: json: unsupported value: NaN");
}

TEST(RequestTest, StreamBodyIsReadOnceAndRepeatedWhole) {
  auto stream = std::make_shared<std::istringstream>("jpeg bytes");
  Request request = NewRequest("PUT", "https://console.example/rest/services/g/icon/32");
  request.Body(stream).Set("Content-Type", "image/jpeg");
  http::HttpRequest first = MustBuild(request);
  http::HttpRequest second = MustBuild(request);  // a resend after a token refresh
  EXPECT_EQ(first.body, "jpeg bytes");
  EXPECT_EQ(second.body, "jpeg bytes");
  EXPECT_EQ(second.content_length, 10);

  // A stream that breaks is never sent short, not even on a later build.
  auto broken = std::make_shared<std::istringstream>("partial");
  broken->setstate(std::ios::badbit);
  Request failing = NewRequest("PUT", "https://console.example/x");
  failing.Body(broken);
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto built = failing.Build();
    ASSERT_FALSE(built);
    EXPECT_EQ(built.error().Message(), "Error reading request body: the stream cannot be read");
  }
}

// The parts of a multipart body, split at its boundary.
std::vector<std::string> Parts(const http::HttpRequest& built) {
  std::string type = built.header.Get("Content-Type");
  const std::string prefix = "multipart/form-data; boundary=";
  EXPECT_TRUE(type.starts_with(prefix)) << type;
  std::string boundary = type.substr(prefix.size());
  EXPECT_EQ(boundary.size(), 60u);
  const std::string& body = built.body;
  EXPECT_TRUE(body.starts_with("--" + boundary + "\r\n"));
  EXPECT_TRUE(body.ends_with("\r\n--" + boundary + "--\r\n"));
  std::vector<std::string> parts;
  std::string inner = body.substr(boundary.size() + 4, body.size() - 2 * boundary.size() - 12);
  std::string separator = "\r\n--" + boundary + "\r\n";
  for (size_t start = 0;;) {
    size_t next = inner.find(separator, start);
    parts.push_back(inner.substr(start, next == std::string::npos ? std::string::npos : next - start));
    if (next == std::string::npos) break;
    start = next + separator.size();
  }
  return parts;
}

TEST(RequestTest, MultipartCarriesFilesFirstThenFields) {
  offerdesk::testing::TempDir dir;
  offerdesk::testing::WriteFile(dir / "icon.png", "PNG\r\n\x1a data");
  auto file_stream = std::make_shared<std::ifstream>(dir / "icon.png", std::ios::binary);
  Request request = NewRequest("POST", "https://console.example/upload");
  request.Field("label", "my service")
      .File("icon", File{"say \"hi\"\\.png", file_stream, ""})
      .File("icon", File{"b.json", std::make_shared<std::istringstream>("{}"), "application/json"})
      .Body("ignored");

  http::HttpRequest built = MustBuild(request);
  EXPECT_FALSE(file_stream->is_open()) << "file contents are closed once read";
  EXPECT_EQ(built.content_length, static_cast<std::int64_t>(built.body.size()));
  std::vector<std::string> want = {
      "Content-Disposition: form-data; name=\"icon\"; filename=\"say \\\"hi\\\"\\\\.png\"\r\n"
      "Content-Type: application/octet-stream\r\n\r\nPNG\r\n\x1a data",
      "Content-Disposition: form-data; name=\"icon\"; filename=\"b.json\"\r\n"
      "Content-Type: application/json\r\n\r\n{}",
      "Content-Disposition: form-data; name=\"label\"\r\n\r\nmy service",
  };
  EXPECT_EQ(Parts(built), want);

  // Built again (a resend), the same contents travel under a new boundary.
  http::HttpRequest again = MustBuild(request);
  EXPECT_EQ(Parts(again), want);
  EXPECT_NE(again.header.Get("Content-Type"), built.header.Get("Content-Type"));
}

TEST(RequestTest, UnreadableFileFailsTheMultipartBuild) {
  offerdesk::testing::TempDir dir;
  auto missing = std::make_shared<std::ifstream>(dir / "missing.png");
  Request request = NewRequest("POST", "https://console.example/upload");
  request.File("icon", File{"missing.png", missing, ""});
  auto built = request.Build();
  ASSERT_FALSE(built);
  EXPECT_EQ(built.error().Message(), "Error reading file \"missing.png\": the stream cannot be read");
}

TEST(RequestTest, EscapeQuotesEscapesBackslashesAndQuotesInOnePass) {
  EXPECT_EQ(escapeQuotes(R"(a"b\c\"d)"), R"(a\"b\\c\\\"d)");
  EXPECT_EQ(escapeQuotes("plain"), "plain");
}

}  // namespace
}  // namespace offerdesk::common::rest
