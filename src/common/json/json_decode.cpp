#include "common/json/json_decode.h"

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <utility>

#include "common/helpers/visible_text.h"
#include "common/json/push_scanner.h"

namespace offerdesk::common::json::decode {

template <>
const Shape& ShapeOf<std::string>() {
  static const Shape shape{Shape::Kind::kString,
                           [](void* target) { static_cast<std::string*>(target)->clear(); }};
  return shape;
}

template <>
const Shape& ShapeOf<bool>() {
  static const Shape shape{Shape::Kind::kBool, [](void* target) { *static_cast<bool*>(target) = false; }};
  return shape;
}

template <>
const Shape& ShapeOf<int32_t>() {
  static const Shape shape{Shape::Kind::kInt32, [](void* target) { *static_cast<int32_t*>(target) = 0; }};
  return shape;
}

template <>
const Shape& ShapeOf<std::map<std::string, std::string>>() {
  static const Shape shape{Shape::Kind::kTextMap, [](void* target) {
                             static_cast<std::map<std::string, std::string>*>(target)->clear();
                           }};
  return shape;
}

std::string DefaultMismatchText(const Mismatch& mismatch) {
  std::string message;
  if (!mismatch.pointer.empty()) message.append("(").append(mismatch.pointer).append(") ");
  message.append("type must be ").append(mismatch.expected).append(", but is ").append(mismatch.found_text);
  return message;
}

namespace {

// The step of a JSON pointer for a member key ("~" and "/" escaped) or an element index. A key
// of a map is the server's: its controls are made visible, since the pointer goes into a message.
void AppendPointerStep(std::string& pointer, std::string_view key) {
  std::string step;
  for (char c : key) {
    if (c == '~') {
      step += "~0";
    } else if (c == '/') {
      step += "~1";
    } else {
      step += c;
    }
  }
  pointer += '/';
  helpers::AppendVisibleText(pointer, step);
}

void AppendPointerStep(std::string& pointer, std::size_t index) {
  pointer += '/';
  pointer += std::to_string(index);
}

// What a value of a shape must be, as the type error names it.
std::string_view Expected(const Shape& shape, bool found_number) {
  switch (shape.kind) {
    case Shape::Kind::kString:
      return "string";
    case Shape::Kind::kBool:
      return "boolean";
    case Shape::Kind::kInt32:
      return found_number ? "32-bit integer" : "number";
    case Shape::Kind::kList:
      return "array";
    case Shape::Kind::kRecord:
    case Shape::Kind::kTextMap:
      return "object";
  }
  return "value";
}

// A number as the parsed value shows itself in the type error.
template <class Number>
std::string NumberText(Number value) {
  return "number " + nlohmann::json(value).dump();
}

bool IsObject(const Shape& shape) {
  return shape.kind == Shape::Kind::kRecord || shape.kind == Shape::Kind::kTextMap;
}

// A value of the wrong type inside a record, map or list, and where it stands in reading order:
// a record's member by its ordinal, a map's by its key (maps read in key order, whatever the
// text's order), a list's element by its index.
struct Fault {
  std::size_t ordinal = 0;
  std::string_view key;  // a map's key; empty otherwise
  std::string message;

  bool Before(const Fault& other) const {
    if (ordinal != other.ordinal) return ordinal < other.ordinal;
    return key < other.key;
  }
};

// A record, map or list being filled.
struct Frame {
  Slot slot;
  // What it is, from its shape: read after every event.
  bool object = false;  // a record or a map
  bool map = false;
  std::span<const Member> members;  // a record's
  // Its own step in the pointer: its key in the parent record, or its index in the parent list;
  // the whole answer has none.
  std::string_view key;
  std::size_t index = 0;
  enum class Step { kNone, kKey, kIndex } step = Step::kNone;
  // A record or map: the member whose value comes next (no shape: a key the record does not
  // read). A record: the members seen so far, by ordinal.
  MemberSlot member;
  std::uint64_t seen = 0;
  // A list: the elements begun so far (the one being read is elements - 1).
  std::size_t elements = 0;
  // A record: the ordinal of the member its next key most likely names, looked at first.
  std::size_t member_hint = 0;
  // What was wrong inside: at most one per member, and only the first element's in a list. Empty
  // while all is well.
  std::vector<Fault> faults;
};

// Where the value of the current event goes.
using Type = nlohmann::json::value_t;

struct Place {
  const Shape* shape = nullptr;  // none: nobody reads it
  void* target = nullptr;        // none yet: a list element, added when it is read
  Frame* list = nullptr;         // the list it is an element of
};

// Every event is taken (true): a value of the wrong type is noted and passed over, and the
// reading goes on, so that the first wrong value in reading order is the one reported.
class StreamReader final : public StreamDecoder {
 public:
  StreamReader(const Shape& shape, void* target, MismatchText text) : root_{&shape, target}, text_(text) {}

  bool null() override {
    if (skip_ > 0) return true;
    Place place = Next();
    // A null list element is an empty one; elsewhere null keeps the empty value.
    if (place.shape != nullptr && place.list != nullptr && place.shape->keeps) {
      Target(place);
      Done(place);
    }
    return true;
  }

  bool boolean(bool value) override {
    if (skip_ > 0) return true;
    Place place = Next();
    if (place.shape == nullptr) return true;
    if (place.shape->kind != Shape::Kind::kBool) return Mismatch(place, Type::boolean, "boolean");
    if (place.shape->keeps) {
      *static_cast<bool*>(Target(place)) = value;
      Done(place);
    }
    return true;
  }

  bool number_integer(std::int64_t value) override {
    if (skip_ > 0) return true;
    Place place = Next();
    if (place.shape == nullptr) return true;
    if (place.shape->kind == Shape::Kind::kInt32 && value >= std::numeric_limits<int32_t>::min() &&
        value <= std::numeric_limits<int32_t>::max()) {
      Store(place, static_cast<int32_t>(value));
      return true;
    }
    return Mismatch(place, Type::number_integer, NumberText(value));
  }

  bool number_unsigned(std::uint64_t value) override {
    if (skip_ > 0) return true;
    Place place = Next();
    if (place.shape == nullptr) return true;
    if (place.shape->kind == Shape::Kind::kInt32 &&
        value <= static_cast<std::uint64_t>(std::numeric_limits<int32_t>::max())) {
      Store(place, static_cast<int32_t>(value));
      return true;
    }
    return Mismatch(place, Type::number_unsigned, NumberText(value));
  }

  bool number_float(double value, std::string_view) override {
    if (skip_ > 0) return true;
    Place place = Next();
    if (place.shape == nullptr) return true;
    return Mismatch(place, Type::number_float, NumberText(value));
  }

  [[gnu::always_inline]] bool string(std::string_view value) override {
    if (skip_ > 0) return true;
    Place place = Next();
    if (place.shape == nullptr) return true;
    if (place.shape->kind != Shape::Kind::kString) return Mismatch(place, Type::string, "string");
    if (place.shape->keeps) {
      // Emptied and appended to: the room of the text before is kept, and no overlap is looked
      // for (the value is the reader's).
      auto& text = *static_cast<std::string*>(Target(place));
      text.clear();
      text.append(value);
      Done(place);
    }
    return true;
  }

  bool start_object() override {
    if (skip_ > 0) {
      ++skip_;
      return true;
    }
    Place place = Next();
    if (place.shape == nullptr || !IsObject(*place.shape)) {
      if (place.shape != nullptr) Mismatch(place, Type::object, "object");
      skip_ = 1;
      return true;
    }
    Open(place);
    if (place.shape->kind == Shape::Kind::kTextMap) place.shape->clear(Top().slot.target);
    return true;
  }

  [[gnu::always_inline]] bool key(std::string_view key) override {
    if (skip_ > 0) return true;
    Frame& record = Top();
    if (record.map) return MapKey(record, key), true;
    const std::size_t ordinal = Members::Find(record.members, key, record.member_hint);
    if (ordinal == record.members.size()) {
      record.member = MemberSlot{};
      return true;
    }
    record.member_hint = ordinal + 1;
    const Member& found = record.members[ordinal];
    void* const field = static_cast<char*>(record.slot.target) + found.offset;
    // Filled in place, field by field: this runs for every key of a long list.
    MemberSlot& member = record.member;
    member.ordinal = ordinal;
    member.key = found.key;
    member.slot = Slot{found.shape, field};
    member.expected_length =
        found.expected_length != nullptr ? found.expected_length(record.slot.target, field) : 0;
    const std::uint64_t bit = std::uint64_t{1} << ordinal;  // ordinal < kMaxMembers
    if ((record.seen & bit) != 0) Forget(record, member);
    record.seen |= bit;
    return true;
  }

  bool end_object() override { return Close(), true; }

  bool start_array() override {
    if (skip_ > 0) {
      ++skip_;
      return true;
    }
    Place place = Next();
    if (place.shape == nullptr || place.shape->kind != Shape::Kind::kList) {
      if (place.shape != nullptr) Mismatch(place, Type::array, "array");
      skip_ = 1;
      return true;
    }
    const std::size_t expected = place.list == nullptr && depth_ != 0 ? Top().member.expected_length : 0;
    Open(place);
    const Slot list = Top().slot;
    list.shape->clear(list.target);
    if (expected > 0 && list.shape->reserve != nullptr) {
      try {
        list.shape->reserve(list.target, std::min(expected, kMaxExpectedLength));
      } catch (const std::bad_alloc&) {
        // The room is a saving, not a need: the list grows as it comes.
      }
    }
    return true;
  }

  bool end_array() override { return Close(), true; }

  errors::Expected<void> Finish() override {
    if (error_) return errors::Fail(*error_);
    return {};
  }

  // The scanner calls this reader's events directly (it is final): they run for every token of
  // a long list.
  PushReader NewReader(PushReader::Mode mode) override {
    return PushReader(std::make_unique<push_scanner::Scanner<StreamReader>>(*this, mode));
  }

  void Discard() override {
    root_.shape->clear(root_.target);
    depth_ = 0;
    skip_ = 0;
    error_.reset();
  }

 private:
  Frame& Top() { return frames_[depth_ - 1]; }

  // Where the value of the event now read goes; an element is counted in its list.
  [[gnu::always_inline]] Place Next() {
    if (depth_ == 0) return Place{root_.shape, root_.target, nullptr};
    Frame& top = Top();
    if (top.object) return Place{top.member.slot.shape, top.member.slot.target};
    ++top.elements;
    return Place{top.slot.shape->element, nullptr, &top};
  }

  // A key of a map: a new text, or the earlier one's place emptied (the later value counts). Its
  // members all have ordinal 0: their key orders them.
  void MapKey(Frame& map, std::string_view key) {
    auto& texts = *static_cast<std::map<std::string, std::string>*>(map.slot.target);
    const auto [text, added] = texts.try_emplace(std::string(key));
    map.member = MemberSlot{0, text->first, Slot{&ShapeOf<std::string>(), &text->second}};
    if (!added) Forget(map, map.member);
  }

  // A repeated key: the later value counts alone.
  static void Forget(Frame& frame, const MemberSlot& member) {
    member.slot.shape->clear(member.slot.target);
    std::erase_if(frame.faults, [&](const Fault& fault) {
      return fault.ordinal == member.ordinal && (!frame.map || fault.key == member.key);
    });
  }

  void* Target(Place& place) {
    if (place.target == nullptr) place.target = place.list->slot.shape->append(place.list->slot.target);
    return place.target;
  }

  void Store(Place& place, int32_t value) {
    if (!place.shape->keeps) return;
    *static_cast<int32_t*>(Target(place)) = value;
    Done(place);
  }

  // The value at `place` has been read whole: a list that hands its elements on gets it.
  static void Done(const Place& place) {
    if (place.list != nullptr) ElementDone(*place.list);
  }

  static void ElementDone(const Frame& list) {
    if (list.slot.shape->done != nullptr) list.slot.shape->done(list.slot.target);
  }

  // A record, map or list begins at `place`. The frames are kept from one container to the next
  // (their fault lists keep their room): a long list opens three or four for every element.
  void Open(Place& place) {
    void* const target = Target(place);
    if (depth_ == frames_.size()) frames_.emplace_back();
    Frame& frame = frames_[depth_];
    frame.slot = Slot{place.shape, target};
    frame.object = IsObject(*place.shape);
    frame.map = place.shape->kind == Shape::Kind::kTextMap;
    frame.members = place.shape->kind == Shape::Kind::kRecord
                        ? std::span<const Member>(place.shape->members->list)
                        : std::span<const Member>();
    frame.key = {};
    frame.index = 0;
    frame.step = Frame::Step::kNone;
    frame.member = MemberSlot{};
    frame.seen = 0;
    frame.elements = 0;
    frame.member_hint = 0;
    frame.faults.clear();
    if (depth_ != 0) {
      const Frame& parent = frames_[depth_ - 1];
      if (place.list != nullptr) {
        frame.step = Frame::Step::kIndex;
        frame.index = parent.elements - 1;
      } else {
        frame.step = Frame::Step::kKey;
        frame.key = parent.member.key;
      }
    }
    ++depth_;
  }

  // The end of a record or list, or of a value passed over: what went wrong inside goes to the
  // parent, which keeps it for the member or element it read.
  void Close() {
    if (skip_ > 0) {
      --skip_;
      return;
    }
    std::optional<std::string> error;
    {
      Frame& done = Top();
      const auto first = std::min_element(done.faults.begin(), done.faults.end(),
                                          [](const Fault& a, const Fault& b) { return a.Before(b); });
      if (first != done.faults.end()) error = std::move(first->message);
    }
    const std::size_t index = Top().index;
    const bool element = Top().step == Frame::Step::kIndex;
    --depth_;
    if (error) Report(std::move(*error), index);
    if (element) ElementDone(Top());
  }

  // Records the error of the value at the current place: the whole answer's, or a member's or an
  // element's of the innermost record or list (a list keeps its first element's only).
  void Report(std::string message, std::size_t element_index) {
    if (depth_ == 0) {
      error_ = std::move(message);
      return;
    }
    Frame& top = Top();
    if (top.object) {
      top.faults.push_back(
          Fault{top.member.ordinal, top.map ? top.member.key : std::string_view(), std::move(message)});
    } else if (top.faults.empty()) {
      top.faults.push_back(Fault{element_index, {}, std::move(message)});
    }
  }

  // The value at `place` has the wrong type: `found`, which the default text calls `found_text`.
  // Reading goes on.
  bool Mismatch(const Place& place, Type found, std::string_view found_text) {
    const bool found_number =
        found == Type::number_integer || found == Type::number_unsigned || found == Type::number_float;
    std::string pointer;
    for (const Frame& frame : std::span(frames_).first(depth_)) {
      if (frame.step == Frame::Step::kKey) AppendPointerStep(pointer, frame.key);
      if (frame.step == Frame::Step::kIndex) AppendPointerStep(pointer, frame.index);
    }
    std::size_t element_index = 0;
    std::string_view key;
    if (depth_ != 0) {
      const Frame& top = Top();
      if (place.list != nullptr) {
        element_index = top.elements - 1;
        AppendPointerStep(pointer, element_index);
      } else {
        key = top.member.key;
        AppendPointerStep(pointer, key);
      }
    }
    Report(
        text_(json::decode::Mismatch{pointer, key, Expected(*place.shape, found_number), found, found_text}),
        element_index);
    return true;
  }

  Slot root_;
  MismatchText text_;
  // The open records, maps and lists, innermost last: the first depth_ frames (the others are
  // kept for their room).
  std::vector<Frame> frames_;
  std::size_t depth_ = 0;
  // The depth of the value being passed over inside the current place; 0 when none.
  std::size_t skip_ = 0;
  std::optional<std::string> error_;
};

}  // namespace

std::unique_ptr<StreamDecoder> NewStreamReader(const Shape& shape, void* target, MismatchText text) {
  return std::make_unique<StreamReader>(shape, target, text);
}

}  // namespace offerdesk::common::json::decode
