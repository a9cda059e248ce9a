#include "common/orrivan/trace/sanitize.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/helpers/side_by_side.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace offerdesk::common::trace {

// Hand-written scanners rather than regular expressions: a traced body can be tens of
// megabytes. Each rule means exactly what a leftmost-first regular expression replaced at every
// non-overlapping match would; the patterns are given in the comments. The rules apply one after
// the other, each to the text the one before it left.
//
// On a large body most rules have nothing to do, so the text is surveyed first, for all rules in
// one forward walk: where each rule's literal first occurs, and where the rule first matches. A
// rule whose literal does not occur is skipped, since no replacement writes a later rule's
// literal (below). While the text is as it came, a rule starts at its first match, or is skipped
// when it has none; once a rule has changed the text, a later rule starts at its first literal
// or at the first change, whichever comes first: before that the text is as surveyed.
//
// Why no replacement writes a literal of a later rule: a replacement keeps the literal it matched
// at its start (a URL password has none), and a JSON member's keeps the closing quote; what it
// writes in between is the marker, after ':"' for a JSON member. No literal holds '[' or ']',
// none fits in the capitals and spaces between them, and none ends in ':' or ':"'. A literal found
// after a replacement is therefore one that was there before, in text that did not change (the
// kept bytes included), at the same place or moved along with the text.

namespace {

// Perl's \s: the white space the host's masking patterns mean.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// Two bytes of a literal, `first` and `second` at `distance` after it, rare in JSON and in text:
// positions holding both are the only ones where the literal may be, and few enough that the
// rest of it is compared there alone. JSON is full of quotes and colons; a search keyed on one
// byte would stop every few bytes.
struct Anchor {
  char first;
  char second;
  std::size_t distance;
  constexpr bool operator==(const Anchor&) const = default;
  bool At(std::string_view text, std::size_t q) const {
    return q + distance < text.size() && text[q] == first && text[q + distance] == second;
  }
};

// Which of the 16 positions from `p` on hold one of the anchors, one bit each (bit 0 for `p`).
// The caller makes sure that p + 16 + the longest distance stays within the text.
#if defined(__SSE2__)
template <std::size_t N>
std::uint32_t AnchorMask16(const char* p, const std::array<Anchor, N>& anchors) {
  const auto load = [](const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
  const __m128i here = load(p);
  __m128i hits = _mm_setzero_si128();
  for (const Anchor& a : anchors) {
    const __m128i first = _mm_cmpeq_epi8(here, _mm_set1_epi8(a.first));
    const __m128i second = _mm_cmpeq_epi8(load(p + a.distance), _mm_set1_epi8(a.second));
    hits = _mm_or_si128(hits, _mm_and_si128(first, second));
  }
  return static_cast<std::uint32_t>(_mm_movemask_epi8(hits));
}
#else
template <std::size_t N>
std::uint32_t AnchorMask16(const char* p, const std::array<Anchor, N>& anchors) {
  std::uint32_t hits = 0;
  for (std::uint32_t i = 0; i < 16; ++i) {
    for (const Anchor& a : anchors) {
      if (p[i] == a.first && p[i + a.distance] == a.second) hits |= 1u << i;
    }
  }
  return hits;
}
#endif

// The first position from `q` on, and before `limit`, that holds one of the anchors, or npos:
// sixteen positions at a time while the text lasts, one by one near its end.
template <std::size_t N>
std::size_t NextAnchor(std::string_view text, std::size_t q, const std::array<Anchor, N>& anchors,
                       std::size_t limit = std::string_view::npos) {
  std::size_t longest = 0;
  for (const Anchor& a : anchors) longest = std::max(longest, a.distance);
  limit = std::min(limit, text.size());
  for (; q < limit && text.size() - q >= 16 + longest; q += 16) {
    if (const std::uint32_t hits = AnchorMask16(text.data() + q, anchors); hits != 0) {
      const std::size_t first = q + static_cast<std::size_t>(std::countr_zero(hits));
      return first < limit ? first : std::string_view::npos;
    }
  }
  for (; q < limit; ++q) {
    for (const Anchor& a : anchors) {
      if (a.At(text, q)) return q;
    }
  }
  return std::string_view::npos;
}

// A literal a rule looks for, and where its anchor lies in it.
class Literal {
 public:
  constexpr Literal(std::string_view text, std::size_t first_at, std::size_t second_at)
      : text_(text), first_at_(first_at), anchor_{text[first_at], text[second_at], second_at - first_at} {}

  constexpr std::string_view text() const { return text_; }
  std::size_t size() const { return text_.size(); }
  constexpr const Anchor& anchor() const { return anchor_; }

  // Where the literal starts if it is in the text with its anchor's first byte at `q`.
  std::optional<std::size_t> StartFromAnchor(std::string_view text, std::size_t q) const {
    if (q < first_at_ || !anchor_.At(text, q)) return std::nullopt;
    const std::size_t p = q - first_at_;
    if (text.size() - p < text_.size() || std::memcmp(text.data() + p, text_.data(), text_.size()) != 0) {
      return std::nullopt;
    }
    return p;
  }

  // The first occurrence at or after `from`, or npos.
  std::size_t find(std::string_view text, std::size_t from) const {
    if (from > text.size()) return std::string_view::npos;
    const std::array<Anchor, 1> anchors{anchor_};
    for (std::size_t q = NextAnchor(text, from + first_at_, anchors); q != std::string_view::npos;
         q = NextAnchor(text, q + 1, anchors)) {
      if (const auto p = StartFromAnchor(text, q)) return *p;
    }
    return std::string_view::npos;
  }

 private:
  std::string_view text_;
  std::size_t first_at_;
  Anchor anchor_;
};

struct Match {
  std::size_t begin;
  std::size_t end;
};

// What a rule makes of one occurrence of its literal: a match, none here, or none here nor at
// any later occurrence.
struct Verdict {
  enum Kind { kMatch, kNone, kNoMore } kind;
  Match match;
};
constexpr Verdict kNone{Verdict::kNone, {}};
constexpr Verdict kNoMore{Verdict::kNoMore, {}};

// (?m)^<name>[^\n]*  — a line that begins with the header name, up to its line feed.
Verdict headerLine(std::string_view text, std::size_t p, const Literal& name) {
  if (p != 0 && text[p - 1] != '\n') return kNone;
  const std::size_t eol = text.find('\n', p + name.size());
  return {Verdict::kMatch, {p, eol == std::string_view::npos ? text.size() : eol}};
}

// password=[^&\s"]*  — a form or query value.
Verdict formPassword(std::string_view text, std::size_t p, const Literal& field) {
  std::size_t end = p + field.size();
  while (end < text.size() && text[end] != '&' && text[end] != '"' && !isSpace(text[end])) ++end;
  return {Verdict::kMatch, {p, end}};
}

// "<key>"\s*:\s*"(?:[^"\\]|\\.)*"  — a JSON member whose value is a string ('.' takes any byte).
Verdict jsonMember(std::string_view text, std::size_t p, const Literal& quoted_key) {
  std::size_t i = p + quoted_key.size();
  while (i < text.size() && isSpace(text[i])) ++i;
  if (i >= text.size() || text[i] != ':') return kNone;
  ++i;
  while (i < text.size() && isSpace(text[i])) ++i;
  if (i >= text.size() || text[i] != '"') return kNone;
  ++i;
  while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2u : 1u;
  // An unterminated string: no later member can close either, since its key's closing quote
  // would have closed this one.
  if (i >= text.size()) return kNoMore;
  return {Verdict::kMatch, {p, i + 1}};
}

// (://[^/?#@\s"\\:]*:)[^/?#\s"\\]*@  — the password in the user part of a URL ("a://user:pw@host"),
// up to the last "@" before the host; the match is the password alone, so the scheme, the user
// and the "@" stay. A URL ends at white space, a double quote or a backslash (a JSON string).
Verdict urlPassword(std::string_view text, std::size_t p, const Literal& separator) {
  const auto ends = [](char c, bool in_user) {
    return c == '/' || c == '?' || c == '#' || c == '"' || c == '\\' || isSpace(c) ||
           (in_user && (c == '@' || c == ':'));
  };
  std::size_t i = p + separator.size();
  while (i < text.size() && !ends(text[i], true)) ++i;
  if (i >= text.size() || text[i] != ':') return kNone;
  const std::size_t password = i + 1;
  std::optional<std::size_t> at;
  for (i = password; i < text.size() && !ends(text[i], false); ++i) {
    if (text[i] == '@') at = i;
  }
  if (!at) return kNone;
  return {Verdict::kMatch, {password, *at}};
}

struct Rule {
  enum Kind { kHeader, kForm, kJson, kUrlPassword } kind;
  Literal literal;

  Verdict At(std::string_view text, std::size_t p) const {
    switch (kind) {
      case kHeader:
        return headerLine(text, p, literal);
      case kForm:
        return formPassword(text, p, literal);
      case kJson:
        return jsonMember(text, p, literal);
      case kUrlPassword:
        return urlPassword(text, p, literal);
    }
    return kNone;
  }

  // The first match whose literal is at or after `from`.
  std::optional<Match> Next(std::string_view text, std::size_t from) const {
    for (std::size_t p = literal.find(text, from); p != std::string_view::npos;
         p = literal.find(text, p + 1)) {
      const Verdict v = At(text, p);
      if (v.kind == Verdict::kMatch) return v.match;
      if (v.kind == Verdict::kNoMore) return std::nullopt;
    }
    return std::nullopt;
  }
};

// The rules in the order they apply, each literal with its anchor: the rarest byte of it and one
// a few bytes on ("Authori[z]ation[:]", "X-Auth-To[k]en[:]", "pass[w]ord[=]", the keys' "to[k]en"
// and "pass[w]ord" with the closing quote, "[:][/]/"). The masks written in place of what they
// match are in replacements(), in the same order.
constexpr std::size_t kRuleCount = 10;
constexpr std::array<Rule, kRuleCount> kRules = {{
    {Rule::kHeader, Literal("Authorization: ", 7, 13)},
    {Rule::kHeader, Literal("X-Auth-Token: ", 9, 12)},
    {Rule::kForm, Literal("password=", 4, 8)},
    {Rule::kJson, Literal("\"access_token\"", 10, 13)},
    {Rule::kJson, Literal("\"refresh_token\"", 11, 14)},
    {Rule::kJson, Literal("\"token\"", 3, 6)},
    {Rule::kJson, Literal("\"password\"", 5, 9)},
    {Rule::kJson, Literal("\"auth_password\"", 10, 14)},
    {Rule::kJson, Literal("\"oldPassword\"", 8, 12)},
    {Rule::kUrlPassword, Literal("://", 0, 1)},
}};

// The JSON rules are the secret keys, quoted, in their order: the one list the failure messages
// mask by too.
static_assert([] {
  for (std::size_t k = 0; k < kSecretKeys.size(); ++k) {
    const std::string_view quoted = kRules[3 + k].literal.text();
    if (kRules[3 + k].kind != Rule::kJson || quoted.size() != kSecretKeys[k].size() + 2 ||
        quoted.front() != '"' || quoted.back() != '"' ||
        quoted.substr(1, kSecretKeys[k].size()) != kSecretKeys[k]) {
      return false;
    }
  }
  return true;
}());

const std::array<std::string, kRuleCount>& replacements() {
  static const std::array<std::string, kRuleCount> kReplacements = [] {
    const std::string marker(kPrivateDataPlaceholder);
    std::array<std::string, kRuleCount> r;
    r[0] = "Authorization: " + marker;
    r[1] = "X-Auth-Token: " + marker;
    r[2] = "password=" + marker;
    for (std::size_t k = 0; k < kSecretKeys.size(); ++k) {
      r[3 + k].append("\"").append(kSecretKeys[k]).append("\":\"").append(marker).append("\"");
    }
    r[9] = marker;
    return r;
  }();
  return kReplacements;
}

// The anchors of all rules, each once: what the survey looks for.
constexpr std::size_t kDistinctAnchors = [] {
  std::size_t n = 0;
  for (std::size_t i = 0; i < kRuleCount; ++i) {
    bool seen = false;
    for (std::size_t j = 0; j < i; ++j)
      seen = seen || kRules[j].literal.anchor() == kRules[i].literal.anchor();
    n += seen ? 0 : 1;
  }
  return n;
}();
constexpr std::array<Anchor, kDistinctAnchors> kSurveyAnchors = [] {
  std::array<Anchor, kDistinctAnchors> anchors{};
  std::size_t n = 0;
  for (std::size_t i = 0; i < kRuleCount; ++i) {
    bool seen = false;
    for (std::size_t j = 0; j < n; ++j) seen = seen || anchors[j] == kRules[i].literal.anchor();
    if (!seen) anchors[n++] = kRules[i].literal.anchor();
  }
  return anchors;
}();

// What the text as given holds for each rule: where its literal first occurs, and where the
// literal of its first match is (npos for none); settled once that match, or an occurrence after
// which none can come, is found.
struct Survey {
  std::array<std::size_t, kRuleCount> first_literal;
  std::array<std::size_t, kRuleCount> first_match;
  std::array<bool, kRuleCount> settled;
};

// One walk over the anchors in [begin, end) for all rules; each occurrence is judged on the
// whole text, as wherever it lies. A rule is followed until its first match, or until an
// occurrence says no more can come; reading on from an occurrence costs what the rule's own pass
// would spend there, so the walk stays linear.
Survey SurveyPart(std::string_view text, std::size_t begin, std::size_t end) {
  Survey survey;
  survey.first_literal.fill(std::string_view::npos);
  survey.first_match.fill(std::string_view::npos);
  survey.settled.fill(false);
  std::size_t unsettled = kRuleCount;
  for (std::size_t q = NextAnchor(text, begin, kSurveyAnchors, end);
       q != std::string_view::npos && unsettled != 0; q = NextAnchor(text, q + 1, kSurveyAnchors, end)) {
    for (std::size_t r = 0; r < kRuleCount; ++r) {
      if (survey.settled[r]) continue;
      const auto p = kRules[r].literal.StartFromAnchor(text, q);
      if (!p) continue;
      survey.first_literal[r] = std::min(survey.first_literal[r], *p);
      const Verdict v = kRules[r].At(text, *p);
      if (v.kind == Verdict::kNone) continue;
      if (v.kind == Verdict::kMatch) survey.first_match[r] = *p;
      survey.settled[r] = true;
      --unsettled;
    }
  }
  return survey;
}

// The survey of the whole text; one of `halves_from` bytes or more is surveyed in two halves at
// once. A rule the first half leaves unsettled is as the second half finds it, since the walk over
// the whole would have gone on into it just so.
Survey SurveyText(std::string_view text, std::size_t halves_from) {
  if (text.size() < halves_from) return SurveyPart(text, 0, text.size());
  const std::size_t middle = text.size() / 2;
  Survey first;
  Survey second;
  helpers::SideBySide([&]() noexcept { first = SurveyPart(text, 0, middle); },
                      [&]() noexcept { second = SurveyPart(text, middle, text.size()); });
  for (std::size_t r = 0; r < kRuleCount; ++r) {
    first.first_literal[r] = std::min(first.first_literal[r], second.first_literal[r]);
    if (!first.settled[r]) {
      first.first_match[r] = second.first_match[r];
      first.settled[r] = second.settled[r];
    }
  }
  return first;
}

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

  std::string_view current() const { return current_; }

  // Replaces every match of `rule` whose literal is at or after `from`, none being before it.
  // Returns where the first replacement begins, or npos when there was none.
  std::size_t ReplaceAll(const Rule& rule, std::string_view replacement, std::size_t from) {
    std::optional<Match> m = rule.Next(current_, from);
    if (!m) return std::string_view::npos;
    const std::size_t first = m->begin;
    std::string& out = current_.data() == a_.data() ? b_ : a_;
    out.clear();
    // Masking mostly lengthens the text a little; one allocation up front spares the regrowths.
    out.reserve(current_.size() + current_.size() / 2 + 64);
    std::size_t copied = 0;
    while (m) {
      out.append(current_.substr(copied, m->begin - copied));
      out.append(replacement);
      copied = m->end;
      m = rule.Next(current_, m->end);
    }
    out.append(current_.substr(copied));
    current_ = out;
    return first;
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

}  // namespace

std::string Sanitize(std::string text) { return Sanitize(std::move(text), helpers::kSideBySideFrom); }

std::string Sanitize(std::string text, std::size_t halves_from) {
  const Survey survey = SurveyText(text, halves_from);
  Passes passes(std::move(text));
  // The text before this is still as surveyed (npos: all of it).
  std::size_t unchanged = std::string_view::npos;
  for (std::size_t r = 0; r < kRuleCount; ++r) {
    if (survey.first_literal[r] == std::string_view::npos) continue;
    const std::size_t from = unchanged == std::string_view::npos
                                 ? survey.first_match[r]
                                 : std::min(survey.first_literal[r], unchanged);
    if (from == std::string_view::npos) continue;
    unchanged = std::min(unchanged, passes.ReplaceAll(kRules[r], replacements()[r], from));
  }
  return std::move(passes).Result();
}

}  // namespace offerdesk::common::trace
