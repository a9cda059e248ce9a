#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "common/orrivan/errors/error.h"
#include "common/orrivan/i18n/placeholders.h"

namespace offerdesk::common::i18n {

// Translations keyed by locale and message ID. The process keeps one (Translations()), filled
// at start-up by the plug-in's and the shared library's catalogues and only read afterwards.
class TranslationStore {
 public:
  // Adds one translation under `locale`. An empty translation never replaces a stored one (a
  // catalogue may repeat an ID with an empty text), and is not stored for a new ID either: the
  // lookup then gives the ID itself, as an empty result would.
  void Add(const std::string& locale, const std::string& id, const std::string& translation);

  // Parses a catalogue file and adds all its entries under `locale`, in file order, so a later
  // entry for an ID wins. Nothing is added when the file is invalid.
  errors::Expected<void> AddCatalogue(const std::string& locale, std::string_view json_text);

  // The stored translation, if any.
  std::optional<std::string> Lookup(std::string_view locale, std::string_view id) const;

  // The message `id` in `locale`: the ID unchanged (placeholders too) when the locale has no
  // entry for it; otherwise the entry with its placeholders filled from `values`, or the ID
  // when that comes out empty.
  std::string Translate(std::string_view locale, std::string_view id, const TemplateValues& values) const;

 private:
  std::map<std::string, std::unordered_map<std::string, std::string>, std::less<>> by_locale_;
};

// The process-wide translation store shared by every translation function.
TranslationStore& Translations();

// A translation function bound to one locale of a store: call it with a message ID and,
// optionally, the values of its placeholders. Cheap to copy.
//
// A default-constructed function is not bound yet (the process-wide functions before
// start-up): it answers in English, that is the ID with its placeholders filled.
class TranslateFunc {
 public:
  constexpr TranslateFunc() = default;
  TranslateFunc(const TranslationStore& store, std::string locale)
      : store_(&store), locale_(std::move(locale)) {}

  std::string operator()(std::string_view id) const;
  std::string operator()(std::string_view id, const TemplateValues& values) const;

  // The locale the function is bound to; empty while not bound.
  const std::string& locale() const {
    static const std::string none;
    return locale_ ? *locale_ : none;
  }
  bool bound() const { return store_ != nullptr; }

 private:
  const TranslationStore* store_ = nullptr;
  // Set exactly when bound. Not a plain string: the process-wide functions are constinit, and
  // not every compiler can constant-initialise an empty std::string (clang 14 with libstdc++ 12).
  std::optional<std::string> locale_;
};

}  // namespace offerdesk::common::i18n
