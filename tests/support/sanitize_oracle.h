#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/orrivan/trace/sanitize.h"

// The measure the trace's masking is held to: the masker as it stood before it surveyed the text
// first, one pass per rule over the whole text with a Boyer-Moore-Horspool search for the rule's
// literal, each pass copying the text when it matches. Plain and slower, and the meaning of the
// rules applied one after the other; kept here for the differential test and the fuzz target.
namespace offerdesk::testing {

namespace sanitize_oracle_detail {

// Perl's \s: the white space the host's masking patterns mean.
inline bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// A literal searched with Boyer-Moore-Horspool: JSON is full of quotes, so a first-byte scan
// would stop every few bytes.
class Literal {
 public:
  // The text lives on the heap so that the searcher's view of it survives moves of the literal.
  explicit Literal(std::string text)
      : text_(std::make_unique<const std::string>(std::move(text))),
        searcher_(text_->data(), text_->data() + text_->size()) {}
  std::size_t size() const { return text_->size(); }
  std::size_t find(std::string_view haystack, std::size_t from) const {
    if (from > haystack.size()) return std::string_view::npos;
    const char* end = haystack.data() + haystack.size();
    const auto [at, _] = searcher_(haystack.data() + from, end);
    return at == end ? std::string_view::npos : static_cast<std::size_t>(at - haystack.data());
  }

 private:
  std::unique_ptr<const std::string> text_;
  std::boyer_moore_horspool_searcher<const char*> searcher_;
};

struct Match {
  std::size_t begin;
  std::size_t end;
};

// Masks in passes; each pass reads the current text and, when it finds a match, writes the
// result into the buffer the current text is not in. Two buffers serve every pass, and the input
// itself is read in place until the first match.
class Passes {
 public:
  // The text is one of the two buffers from the start.
  explicit Passes(std::string&& input) : a_(std::move(input)) { current_ = a_; }
  // The current text may be a view of a buffer of its own.
  Passes(const Passes&) = delete;
  Passes& operator=(const Passes&) = delete;

  // Replaces every match that `next(text, from)` finds (the first match at or after `from`).
  template <class Finder>
  void ReplaceAll(std::string_view replacement, Finder next) {
    std::optional<Match> m = next(current_, 0);
    if (!m) return;
    std::string& out = current_.data() == a_.data() ? b_ : a_;
    out.clear();
    // Masking mostly lengthens the text a little; one allocation up front spares the regrowths.
    out.reserve(current_.size() + current_.size() / 2 + 64);
    std::size_t copied = 0;
    while (m) {
      out.append(current_.substr(copied, m->begin - copied));
      out.append(replacement);
      copied = m->end;
      m = next(current_, m->end);
    }
    out.append(current_.substr(copied));
    current_ = out;
  }

  std::string Result() && {
    if (current_.data() == a_.data()) return std::move(a_);
    if (current_.data() == b_.data()) return std::move(b_);
    return std::string(current_);
  }

 private:
  std::string_view current_;
  std::string a_;
  std::string b_;
};

// (?m)^<name>[^\n]*  — a line that begins with the header name, up to its line feed.
inline std::optional<Match> headerLine(std::string_view text, std::size_t from, const Literal& name) {
  for (std::size_t p = name.find(text, from); p != std::string_view::npos; p = name.find(text, p + 1)) {
    if (p != 0 && text[p - 1] != '\n') continue;
    const std::size_t eol = text.find('\n', p + name.size());
    return Match{p, eol == std::string_view::npos ? text.size() : eol};
  }
  return std::nullopt;
}

// password=[^&\s"]*  — a form or query value.
inline std::optional<Match> formPassword(std::string_view text, std::size_t from, const Literal& field) {
  const std::size_t p = field.find(text, from);
  if (p == std::string_view::npos) return std::nullopt;
  std::size_t end = p + field.size();
  while (end < text.size() && text[end] != '&' && text[end] != '"' && !isSpace(text[end])) ++end;
  return Match{p, end};
}

// "<key>"\s*:\s*"(?:[^"\\]|\\.)*"  — a JSON member whose value is a string ('.' takes any byte).
inline std::optional<Match> jsonMember(std::string_view text, std::size_t from, const Literal& quoted_key) {
  for (std::size_t p = quoted_key.find(text, from); p != std::string_view::npos;
       p = quoted_key.find(text, p + 1)) {
    std::size_t i = p + quoted_key.size();
    while (i < text.size() && isSpace(text[i])) ++i;
    if (i >= text.size() || text[i] != ':') continue;
    ++i;
    while (i < text.size() && isSpace(text[i])) ++i;
    if (i >= text.size() || text[i] != '"') continue;
    ++i;
    while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2u : 1u;
    // An unterminated string: no later member can close either, since its key's closing quote
    // would have closed this one.
    if (i >= text.size()) return std::nullopt;
    return Match{p, i + 1};
  }
  return std::nullopt;
}

// (://[^/?#@\s"\\:]*:)[^/?#\s"\\]*@  — the password in the user part of a URL ("a://user:pw@host"),
// up to the last "@" before the host; the match is the password alone, so the scheme, the user
// and the "@" stay. A URL ends at white space, a double quote or a backslash (a JSON string).
inline std::optional<Match> urlPassword(std::string_view text, std::size_t from, const Literal& separator) {
  const auto ends = [](char c, bool in_user) {
    return c == '/' || c == '?' || c == '#' || c == '"' || c == '\\' || isSpace(c) ||
           (in_user && (c == '@' || c == ':'));
  };
  for (std::size_t p = separator.find(text, from); p != std::string_view::npos;
       p = separator.find(text, p + 1)) {
    std::size_t i = p + separator.size();
    while (i < text.size() && !ends(text[i], true)) ++i;
    if (i >= text.size() || text[i] != ':') continue;
    const std::size_t password = i + 1;
    std::optional<std::size_t> at;
    for (i = password; i < text.size() && !ends(text[i], false); ++i) {
      if (text[i] == '@') at = i;
    }
    if (at) return Match{password, *at};
  }
  return std::nullopt;
}

struct Rule {
  enum Kind { kHeader, kForm, kJson, kUrlPassword } kind;
  Literal pattern;
  std::string replacement;
};

inline const std::vector<Rule>& rules() {
  static const std::vector<Rule> kRules = [] {
    const std::string marker(common::trace::kPrivateDataPlaceholder);
    std::vector<Rule> r;
    for (const char* name : {"Authorization: ", "X-Auth-Token: "}) {
      r.push_back({Rule::kHeader, Literal(name), name + marker});
    }
    r.push_back({Rule::kForm, Literal("password="), "password=" + marker});
    for (const std::string_view key : common::trace::kSecretKeys) {
      std::string quoted = "\"";
      quoted.append(key).append("\"");
      r.push_back({Rule::kJson, Literal(quoted), quoted + ":\"" + marker + "\""});
    }
    r.push_back({Rule::kUrlPassword, Literal("://"), marker});
    return r;
  }();
  return kRules;
}

// Every rule in order, each a pass over the result of the one before.
inline std::string MaskAll(Passes& text_passes) {
  for (const Rule& r : rules()) {
    const Literal& p = r.pattern;
    switch (r.kind) {
      case Rule::kHeader:
        text_passes.ReplaceAll(r.replacement,
                               [&p](std::string_view t, std::size_t from) { return headerLine(t, from, p); });
        break;
      case Rule::kForm:
        text_passes.ReplaceAll(
            r.replacement, [&p](std::string_view t, std::size_t from) { return formPassword(t, from, p); });
        break;
      case Rule::kJson:
        text_passes.ReplaceAll(r.replacement,
                               [&p](std::string_view t, std::size_t from) { return jsonMember(t, from, p); });
        break;
      case Rule::kUrlPassword:
        text_passes.ReplaceAll(
            r.replacement, [&p](std::string_view t, std::size_t from) { return urlPassword(t, from, p); });
        break;
    }
  }
  return std::move(text_passes).Result();
}

}  // namespace sanitize_oracle_detail

// The masked form of `text`, rule after rule.
inline std::string OracleSanitize(std::string text) {
  sanitize_oracle_detail::Passes passes(std::move(text));
  return sanitize_oracle_detail::MaskAll(passes);
}

}  // namespace offerdesk::testing
