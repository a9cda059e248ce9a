#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <span>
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
// A record that keeps a few members of a large answer may read the others only for their type
// (Checked): they are passed over as they come, and a wrong type among them fails the answer just
// as it fails a record that keeps them. A list too long to hold may be read one element at a
// time (Each): each element goes to a sink once read and is not kept; the rules hold as for any
// list, a repeated key or a discarded decoder telling the sink to start over.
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

// A member read only to check its type: its value is passed over and not kept. T is
// std::string, bool, int32_t or a std::vector of one of them; the member fails as a T would.
template <class T>
struct Checked {
  bool operator==(const Checked&) const = default;
};

// Where the elements of a list read one at a time (Each) go. Take and Restart run where the
// reader's events run, which for a long answer is a thread of its own (json::ReaderThread): they
// touch only the sink's own state until the reading is over.
template <class T>
class ElementSink {
 public:
  virtual ~ElementSink() = default;
  // The next element, read whole (a null element is an empty one), in the list's order. A wrong
  // type inside it fails the answer at the end. The element is the reader's, reused for the next
  // one: the sink takes what it needs (it may move from it).
  virtual void Take(T& element) = 0;
  // The elements taken so far count for nothing: the list starts (again, when its key is
  // repeated: the later list counts alone), or the text did not read and the decoder was
  // discarded.
  virtual void Restart() = 0;
};

// A list whose elements go to `sink` one at a time, as each is read, and are not kept: for a list
// too long to hold whole. `element` is the one record they are read into in turn.
template <class T>
struct Each {
  ElementSink<T>* sink = nullptr;  // none: the elements are read and dropped
  T element;

  bool operator==(const Each&) const = default;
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

// One member of a record as the reader finds it: its key, where it lies in the record, how it is
// read, and, for a list whose length the record announces, that length (ExpectedLength).
struct Member {
  std::string_view key;
  std::size_t offset = 0;
  const Shape* shape = nullptr;
  std::size_t (*expected_length)(const void* record, const void* field) = nullptr;
};

// A record's members in reading order, made once per record type.
struct Members {
  std::vector<Member> list;

  // The index of the member called `key` among `list`, or list.size() for a key the record does
  // not read. Looked for from `from` on first, round to the start: an answer gives its members in
  // the same order object after object, so the next key is most often the member after the last
  // one.
  [[gnu::always_inline]] static std::size_t Find(std::span<const Member> list, std::string_view key,
                                                 std::size_t from) {
    const std::size_t n = list.size();
    if (from >= n) from = 0;
    for (std::size_t i = from; i < n; ++i) {
      if (Same(list[i].key, key)) return i;
    }
    for (std::size_t i = 0; i < from; ++i) {
      if (Same(list[i].key, key)) return i;
    }
    return n;
  }

  // Whether two keys are equal. This runs for every key of a long list, and keys are short: those
  // of the same length are compared in two words that overlap as they must, the first and the
  // last bytes.
  [[gnu::always_inline]] static bool Same(std::string_view a, std::string_view b) {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    const char* x = a.data();
    const char* y = b.data();
    if (n >= 8) {
      return Load<std::uint64_t>(x) == Load<std::uint64_t>(y) &&
             Load<std::uint64_t>(x + n - 8) == Load<std::uint64_t>(y + n - 8) &&
             (n <= 16 || std::memcmp(x + 8, y + 8, n - 16) == 0);
    }
    if (n >= 4) {
      return Load<std::uint32_t>(x) == Load<std::uint32_t>(y) &&
             Load<std::uint32_t>(x + n - 4) == Load<std::uint32_t>(y + n - 4);
    }
    for (std::size_t i = 0; i < n; ++i) {
      if (x[i] != y[i]) return false;
    }
    return true;
  }

 private:
  template <class Word>
  static Word Load(const char* bytes) {
    Word word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
  }
};

// The most elements set aside for a list from a record's expectation: the expectation is the
// server's word, so a wrong one costs at most this much room (about 74 MB of offerings) before
// the list grows as it comes.
inline constexpr std::size_t kMaxExpectedLength = std::size_t{1} << 17;

// How one C++ type takes JSON values.
struct Shape {
  enum class Kind { kString, kBool, kInt32, kList, kRecord, kTextMap };
  Kind kind;
  // Back to the empty value, for a repeated key (a record: each member's).
  void (*clear)(void* target);
  // kList: the elements' shape, a new empty element at the end of the list, and room set aside
  // for `n` elements (none: no room is kept).
  const Shape* element = nullptr;
  void* (*append)(void* list) = nullptr;
  void (*reserve)(void* list, std::size_t n) = nullptr;
  // kRecord: its members.
  const Members* members = nullptr;
  // kList: the element last appended has been read whole (Each hands it on); none when the list
  // keeps its elements.
  void (*done)(void* list) = nullptr;
  // False for a value read only for its type (Checked): nothing is written to its target.
  bool keeps = true;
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

// Whether a member of a new record holds its empty value, the one a record's reading empties it
// to (its shape's clear): a record (whose own members are checked when its shape is made), a
// member only checked or read one element at a time, holds none of its own.
template <class T>
bool StartsEmpty(const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    return !value;
  } else if constexpr (std::is_same_v<T, int32_t>) {
    return value == 0;
  } else if constexpr (requires { value.empty(); }) {
    return value.empty();
  } else {
    return true;
  }
}

// A record's members, from its VisitFields over a record made for the purpose: the place of each
// is where it lies in that one. A record is emptied member by member, which leaves it as a new one
// only when each member of a new one is empty: a record with another default is refused here.
template <Record R>
Members MembersOf() {
  R probe{};
  const char* const base = reinterpret_cast<const char*>(&probe);
  Members members;
  VisitFields(probe, [&](std::string_view key, auto& field) {
    using Field = std::remove_cvref_t<decltype(field)>;
    if (!StartsEmpty(field))
      throw std::logic_error("a record's members must start empty: " + std::string(key));
    Member member{key, static_cast<std::size_t>(reinterpret_cast<const char*>(&field) - base),
                  &ShapeOf<Field>()};
    if constexpr (requires(const R& record, const Field& list) { ExpectedLength(record, list); }) {
      member.expected_length = [](const void* record, const void* list) -> std::size_t {
        return ExpectedLength(*static_cast<const R*>(record), *static_cast<const Field*>(list));
      };
    }
    members.list.push_back(member);
  });
  if (members.list.size() > kMaxMembers) throw std::logic_error("a record reads at most 64 members");
  return members;
}

template <Record R>
struct ShapeOfRecord {
  static const Shape& Get() {
    static const Members members = MembersOf<R>();
    // Back to the empty value member by member, each as its shape says: the room its texts and
    // lists took is kept for what comes next, and so is the sink of an Each member. A member only
    // checked holds nothing; texts and yes/noes are emptied here (this runs for every element of
    // a long list).
    static const Shape shape{Shape::Kind::kRecord,
                             [](void* target) {
                               for (const Member& member : members.list) {
                                 if (!member.shape->keeps) continue;
                                 void* const field = static_cast<char*>(target) + member.offset;
                                 // As ShapeOf<std::string>() and ShapeOf<bool>() clear
                                 // them: a kept text is a std::string, a kept yes/no a bool.
                                 switch (member.shape->kind) {
                                   case Shape::Kind::kString:
                                     static_cast<std::string*>(field)->clear();
                                     break;
                                   case Shape::Kind::kBool:
                                     *static_cast<bool*>(field) = false;
                                     break;
                                   default:
                                     member.shape->clear(field);
                                     break;
                                 }
                               }
                             },
                             nullptr,
                             nullptr,
                             nullptr,
                             &members};
    return shape;
  }
};

// A value read only for its type: a text, a yes/no, a number, or a list of one of them, whose
// elements are counted but not added anywhere.
template <class T>
struct ShapeOfChecked {
  static const Shape& Get() {
    static_assert(std::is_same_v<T, std::string> || std::is_same_v<T, bool> || std::is_same_v<T, int32_t>,
                  "Checked takes a text, a yes/no, a 32-bit number or a list of them");
    static const Shape shape{ShapeOf<T>().kind, [](void*) {}, nullptr, nullptr,
                             nullptr,           nullptr,      nullptr, false};
    return shape;
  }
};

template <class T>
struct ShapeOfChecked<std::vector<T>> {
  static const Shape& Get() {
    static const Shape shape{Shape::Kind::kList,
                             [](void*) {},
                             &ShapeOfChecked<T>::Get(),
                             [](void* list) -> void* { return list; },
                             nullptr,
                             nullptr,
                             nullptr,
                             false};
    return shape;
  }
};

template <class T>
struct ShapeOfEach {
  static const Shape& Get() {
    static const Shape shape{
        Shape::Kind::kList,
        [](void* target) {
          auto& each = *static_cast<Each<T>*>(target);
          if (each.sink != nullptr) each.sink->Restart();
        },
        &ShapeOf<T>(),
        [](void* list) -> void* {
          auto& each = *static_cast<Each<T>*>(list);
          ShapeOf<T>().clear(&each.element);
          return &each.element;
        },
        nullptr,
        nullptr,
        [](void* list) {
          auto& each = *static_cast<Each<T>*>(list);
          if (each.sink != nullptr) each.sink->Take(each.element);
        },
    };
    return shape;
  }
};

template <class T>
struct IsChecked : std::false_type {};
template <class T>
struct IsChecked<Checked<T>> : std::true_type {
  using Value = T;
};
template <class T>
struct IsEach : std::false_type {};
template <class T>
struct IsEach<Each<T>> : std::true_type {
  using Element = T;
};

template <class T>
const Shape& ShapeOf() {
  if constexpr (Record<T>) {
    return ShapeOfRecord<T>::Get();
  } else if constexpr (IsChecked<T>::value) {
    return ShapeOfChecked<typename IsChecked<T>::Value>::Get();
  } else if constexpr (IsEach<T>::value) {
    return ShapeOfEach<typename IsEach<T>::Element>::Get();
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
