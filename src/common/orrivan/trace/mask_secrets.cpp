#include "common/orrivan/trace/mask_secrets.h"

#include <algorithm>

#include "common/helpers/ascii.h"
#include "common/orrivan/trace/sanitize.h"

namespace offerdesk::common::trace {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Whether a secret key in quotes `quote` starts at text[pos] (just after its opening quote),
// and if so the position after its closing quote.
std::size_t SecretKeyEnd(std::string_view text, std::size_t pos, char quote) {
  for (std::string_view key : kSecretKeys) {
    if (text.size() - pos > key.size() && helpers::EqualFold(text.substr(pos, key.size()), key) &&
        text[pos + key.size()] == quote) {
      return pos + key.size() + 1;
    }
  }
  return 0;
}

}  // namespace

std::string MaskSecretsInText(std::string_view text) {
  std::string out;
  std::size_t copied = 0;  // text before this position is in `out` already
  std::size_t i = 0;
  while (i < text.size()) {
    const char quote = text[i];
    if (quote != '"' && quote != '\'') {
      ++i;
      continue;
    }
    const std::size_t keyEnd = SecretKeyEnd(text, i + 1, quote);
    if (keyEnd == 0) {
      ++i;
      continue;
    }
    std::size_t j = keyEnd;
    while (j < text.size() && IsBlank(text[j])) ++j;
    if (j == text.size() || text[j] != ':') {
      i = keyEnd;
      continue;
    }
    ++j;
    while (j < text.size() && IsBlank(text[j])) ++j;
    if (j == text.size()) break;

    // The value: a quoted string up to its closing quote (escapes skipped) or the end of the
    // text; anything else up to the next comma, closing brace or line end.
    std::size_t valueStart = j;
    std::size_t valueEnd = j;
    const char valueQuote = text[j];
    if (valueQuote == '"' || valueQuote == '\'') {
      valueStart = j + 1;
      valueEnd = valueStart;
      while (valueEnd < text.size() && text[valueEnd] != valueQuote) {
        valueEnd += text[valueEnd] == '\\' ? 2 : 1;
      }
      valueEnd = std::min(valueEnd, text.size());
    } else {
      while (valueEnd < text.size() && text[valueEnd] != ',' && text[valueEnd] != '}' &&
             text[valueEnd] != '\n') {
        ++valueEnd;
      }
      if (valueEnd == valueStart) {
        i = valueEnd;
        continue;
      }
    }
    out.append(text.substr(copied, valueStart - copied));
    out.append(kPrivateDataPlaceholder);
    copied = valueEnd;
    i = valueEnd + 1;
  }
  if (copied < text.size()) out.append(text.substr(copied));
  return out;
}

}  // namespace offerdesk::common::trace
