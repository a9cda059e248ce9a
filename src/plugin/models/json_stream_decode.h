#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/orrivan/net/http/rest/stream_decoder.h"
#include "plugin/models/json_decode.h"

// Reading a record straight from the parser's events, for answers too large to build as a JSON
// value first. A record whose answer announces a list's length before the list may say so with
// an ExpectedLength(record, list) next to its VisitFields; the list then gets its room at once
// rather than growing element by element (moving every record it holds at each growth). The records' own
// member lists (VisitFields) and the rules of json_decode.h hold, and the outcome is the one Read gives on
// the parsed value, error texts included:
//   - members are matched by key; a repeated key replaces what the earlier one set, as in the
//     parsed value, where the last one wins;
//   - when several values have the wrong type, the error is the one Read meets first: members in
//     reading order, elements in index order, whatever their order in the text;
//   - a syntax error anywhere in the value wins over a wrong type, as the parser reports it
//     before any reading starts;
//   - values nobody reads (unknown members) are passed over, only their nesting is followed.
namespace offerdesk::plugin::models::decode {

struct Shape;

// Where a value goes: how it is read and the object it fills.
struct Slot {
  const Shape* shape = nullptr;
  void* target = nullptr;
};

// A member of a record: its place in reading order, its key and where its value goes; for a
// list, how many elements the record expects it to get (0: it cannot tell).
struct MemberSlot {
  std::size_t ordinal = 0;
  std::string_view key;
  Slot slot;
  std::size_t expected_length = 0;
};

// The most elements set aside for a list from a record's expectation: the expectation is the
// server's word, so a wrong one costs at most this much room (about 74 MB of offerings) before
// the list grows as it comes.
inline constexpr std::size_t kMaxExpectedLength = std::size_t{1} << 17;

// How one C++ type takes JSON values in the streaming reader.
struct Shape {
  enum class Kind { kString, kBool, kInt32, kList, kRecord };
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
template <>
const Shape& ShapeOf<int32_t>();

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
bool FindMember(void* record, std::string_view key, MemberSlot& out);

template <Record R>
struct ShapeOfRecord {
  static const Shape& Get() {
    static const Shape shape{
        Shape::Kind::kRecord, [](void* target) { *static_cast<R*>(target) = R{}; }, nullptr, nullptr, nullptr,
        &FindMember<R>,
    };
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

// A decoder filling `target`, read as `shape`; the target must outlive it.
std::unique_ptr<common::rest::StreamDecoder> NewStreamReader(const Shape& shape, void* target);

}  // namespace offerdesk::plugin::models::decode
