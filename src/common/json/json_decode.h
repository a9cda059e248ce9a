#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/json/stream_decoder.h"

// How records read JSON, in one place: the catalog's wire records, the console's error body, the
// token server's answers. One reader fills a record straight from the JSON reader's events as the
// answer's text is read (NewStreamDecoder); no JSON value is built, so an offering list of many
// megabytes costs the records alone. The rules:
//   - members are matched by key, exactly as written; unknown members are passed over;
//   - an absent or null member keeps the field's empty value; a null list element is an empty
//     element;
//   - a member of the wrong JSON type fails the whole answer with a type error saying where, as
//     a JSON pointer: "(/resources/3/entity/timeout) type must be string, but is number 30"
//     (a reader may be given other words for it, MismatchText); the fields that could be read
//     are filled all the same;
//   - when several values have the wrong type, the error is that of the first in reading order
//     (members in the order of VisitFields, elements in index order), whatever the text's order;
//   - a repeated key replaces what the earlier one set (the last one wins);
//   - a syntax error anywhere wins over a wrong type (the JSON reader reports it first); the
//     decoder is then discarded, which leaves the record empty.
//
// A record names its members once, in a VisitFields(record, visit) declared next to it
// (found by argument-dependent lookup) that calls visit(key, field) for each member in reading
// order. A record whose answer announces a list's length before the list may say so with an
// ExpectedLength(record, list) next to it; the list then gets its room at once rather than
// growing element by element.
namespace offerdesk::common::json::decode {

// A record: a type with a VisitFields.
template <class T>
concept Record = requires(T& record) {
  VisitFields(record, [](std::string_view, auto&) {});
};

struct Shape;

// Where a value goes: how it is read and the object it fills.
struct Slot {
  const Shape* shape = nullptr;
  void* target = nullptr;
};

// A member of a record or map: its place in reading order, its key and where its value goes;
// for a list, how many elements the record expects it to get (0: it cannot tell).
struct MemberSlot {
  std::size_t ordinal = 0;
  std::string_view key;
  Slot slot;
  std::size_t expected_length = 0;
};

// The most members a record may have: the reader notes the members it has seen in 64 bits.
inline constexpr std::size_t kMaxMembers = 64;

// The most elements set aside for a list from a record's expectation: the expectation is the
// server's word, so a wrong one costs at most this much room (about 74 MB of offerings) before
// the list grows as it comes.
inline constexpr std::size_t kMaxExpectedLength = std::size_t{1} << 17;

// How one C++ type takes JSON values.
struct Shape {
  enum class Kind { kString, kBool, kInt32, kList, kRecord, kTextMap };
  Kind kind;
  // Back to the empty value, for a repeated key.
  void (*clear)(void* target);
  // kList: the elements' shape, a new empty element at the end of the list, and room set aside
  // for `n` elements.
  const Shape* element = nullptr;
  void* (*append)(void* list) = nullptr;
  void (*reserve)(void* list, std::size_t n) = nullptr;
  // kRecord: the member called `key`; false for a key the record does not read.
  bool (*member)(void* record, std::string_view key, MemberSlot& out) = nullptr;
};

template <class T>
const Shape& ShapeOf();
template <>
const Shape& ShapeOf<std::string>();
template <>
const Shape& ShapeOf<bool>();
// A whole number in the 32-bit signed range; a fraction or a larger number is a mismatch.
template <>
const Shape& ShapeOf<int32_t>();
// An object of texts (a null value is the empty text), in key order.
template <>
const Shape& ShapeOf<std::map<std::string, std::string>>();

template <class T>
struct ShapeOfList {
  static const Shape& Get() {
    static const Shape shape{
        Shape::Kind::kList,
        [](void* target) { static_cast<std::vector<T>*>(target)->clear(); },
        &ShapeOf<T>(),
        [](void* list) -> void* { return &static_cast<std::vector<T>*>(list)->emplace_back(); },
        [](void* list, std::size_t n) { static_cast<std::vector<T>*>(list)->reserve(n); },
    };
    return shape;
  }
};

template <Record R>
bool FindMember(void* record, std::string_view key, MemberSlot& out) {
  std::size_t ordinal = 0;
  bool found = false;
  const R& read = *static_cast<const R*>(record);
  VisitFields(*static_cast<R*>(record), [&](std::string_view name, auto& field) {
    if (!found && name == key) {
      found = true;
      out = MemberSlot{ordinal, name, Slot{&ShapeOf<std::remove_cvref_t<decltype(field)>>(), &field}};
      if constexpr (requires { ExpectedLength(read, field); })
        out.expected_length = ExpectedLength(read, field);
    }
    ++ordinal;
  });
  return found;
}

template <Record R>
struct ShapeOfRecord {
  static const Shape& Get() {
    static const Shape shape = [] {
      R probe{};
      std::size_t members = 0;
      VisitFields(probe, [&](std::string_view, auto&) { ++members; });
      if (members > kMaxMembers) throw std::logic_error("a record reads at most 64 members");
      return Shape{Shape::Kind::kRecord,
                   [](void* target) { *static_cast<R*>(target) = R{}; },
                   nullptr,
                   nullptr,
                   nullptr,
                   &FindMember<R>};
    }();
    return shape;
  }
};

template <class T>
const Shape& ShapeOf() {
  if constexpr (Record<T>) {
    return ShapeOfRecord<T>::Get();
  } else {
    return ShapeOfList<typename T::value_type>::Get();
  }
}

// A value of the wrong JSON type, as a type error tells it.
struct Mismatch {
  // Where it stands: a JSON pointer ("/resources/3/entity/timeout", a map's keys with their
  // controls made visible); empty for the whole answer.
  std::string_view pointer;
  // The key of the member it is the value of, as the record names it or as the server wrote a
  // map's key; empty for a list element and for the whole answer.
  std::string_view key;
  // What it must be: "string", "boolean", "number", "32-bit integer", "array" or "object".
  std::string_view expected;
  // What it is, and how the default text says so: "number 30" for a number, else the type
  // ("string", "boolean", "object", "array").
  nlohmann::json::value_t found = nlohmann::json::value_t::null;
  std::string_view found_text;
};

// The text of a type error.
using MismatchText = std::string (*)(const Mismatch& mismatch);

// "(<pointer>) type must be <expected>, but is <found_text>", without the parenthesis for the
// whole answer.
std::string DefaultMismatchText(const Mismatch& mismatch);

// A decoder filling `target`, read as `shape`; the target must outlive it.
std::unique_ptr<StreamDecoder> NewStreamReader(const Shape& shape, void* target, MismatchText text);

// Reads `target` straight from the events of the answer's text, its type errors said by `text`.
// The target must outlive the decoder.
template <class T>
std::unique_ptr<StreamDecoder> NewStreamDecoder(T& target, MismatchText text = DefaultMismatchText) {
  return NewStreamReader(ShapeOf<T>(), &target, text);
}

}  // namespace offerdesk::common::json::decode
