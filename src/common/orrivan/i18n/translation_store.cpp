/*
 * Stores catalogue texts per locale and message ID and answers through TranslateFunc, which is
 * either bound to one locale of the store or fills the ID itself. Every answer is filled except an
 * ID with no entry, which comes back as written.
 */
#include "common/orrivan/i18n/translation_store.h"

#include "common/orrivan/i18n/catalogue.h"

namespace offerdesk::common::i18n {

namespace {

const TemplateValues& NoValues() {
  static const TemplateValues empty;
  return empty;
}

std::string FilledOrId(std::string_view text, std::string_view id, const TemplateValues& values) {
  std::string filled = FillPlaceholders(text, values);
  return filled.empty() ? std::string(id) : filled;
}

}  // namespace

void TranslationStore::Add(const std::string& locale, const std::string& id, const std::string& translation) {
  if (translation.empty()) return;
  by_locale_[locale][id] = translation;
}

errors::Expected<void> TranslationStore::AddCatalogue(const std::string& locale, std::string_view json_text) {
  // The whole file is parsed before anything is stored, which keeps an invalid file from adding
  // part of its entries. The locale table is created even when every entry is empty.
  auto entries = ParseCatalogue(json_text);
  if (!entries) return errors::Fail(entries.error());
  auto& table = by_locale_[locale];
  for (CatalogueEntry& entry : *entries) {
    if (entry.translation.empty()) continue;
    table[std::move(entry.id)] = std::move(entry.translation);
  }
  return {};
}

std::optional<std::string> TranslationStore::Lookup(std::string_view locale, std::string_view id) const {
  // by_locale_ has a transparent comparator, so a string_view finds the locale without a copy. The
  // inner unordered_map still needs a std::string key.
  auto table = by_locale_.find(locale);
  if (table == by_locale_.end()) return std::nullopt;
  auto entry = table->second.find(std::string(id));
  if (entry == table->second.end()) return std::nullopt;
  return entry->second;
}

std::string TranslationStore::Translate(std::string_view locale, std::string_view id,
                                        const TemplateValues& values) const {
  auto text = Lookup(locale, id);
  if (!text) return std::string(id);
  return FilledOrId(*text, id, values);
}

TranslationStore& Translations() {
  // A function-local static is built on first call, so constinit functions such as T never depend
  // on another file's initialisation order.
  static TranslationStore store;
  return store;
}

std::string TranslateFunc::operator()(std::string_view id) const { return (*this)(id, NoValues()); }

std::string TranslateFunc::operator()(std::string_view id, const TemplateValues& values) const {
  if (store_ == nullptr) return FilledOrId(id, id, values);
  return store_->Translate(*locale_, id, values);
}

}  // namespace offerdesk::common::i18n
