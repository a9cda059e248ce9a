#include "common/orrivan/terminal/table.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/orrivan/terminal/color.h"
#include "unit/common/orrivan/terminal/scoped_colors.h"

namespace offerdesk::common::terminal {
namespace {

using offerdesk::testing::ScopedColors;
using Rows = std::vector<std::vector<std::string>>;

std::string blanks(std::size_t n) { return std::string(n, ' '); }

// Adds each batch of rows and prints after each batch; returns what every Print wrote.
std::vector<std::string> printBatches(const std::vector<std::string>& headings,
                                      const std::vector<Rows>& batches) {
  std::ostringstream out;
  auto table = NewPrintableTable(out, headings);
  std::vector<std::string> printed;
  for (const auto& batch : batches) {
    for (const auto& row : batch) table->AddRow(row);
    table->Print();
    printed.push_back(out.str());
    out.str("");
  }
  return printed;
}

TEST(PrintableTableTest, LaysOutColumnsWithColoursOff) {
  ScopedColors off(false);
  struct Case {
    const char* name;
    std::vector<std::string> headings;
    std::vector<Rows> batches;
    std::vector<std::string> want;  // one entry per Print
  };
  const std::vector<Case> cases = {
      {"two columns, every cell followed by three blanks",
       {"ID", "URL"},
       {{{"a", "x"}, {"long-id", "y"}}},
       {"ID" + blanks(5) + blanks(3) + "URL" + blanks(3) + "\n" +  //
        "a" + blanks(6) + blanks(3) + "x" + blanks(3) + "\n" +     //
        "long-id" + blanks(3) + "y" + blanks(3) + "\n"}},
      {"no rows: the heading once, then nothing", {"name", "url"}, {{}, {}}, {"name   url   \n", ""}},
      {"the last column is never padded",
       {"a", "b", "c"},
       {{{"1", "22", "333"}, {"4444", "5", "6"}}},
       {"a      b    c   \n"
        "1      22   333   \n"
        "4444   5    6   \n"}},
      {"a short row ends after its last cell",
       {"name", "description", "plan"},
       {{{"only"}, {"two", "cells"}, {}}},
       {"name   description   plan   \n"
        "only   \n"
        "two    cells         \n"
        "\n"}},
      {"a row longer than the headings prints its extra cells unpadded",
       {"k", "v"},
       {{{"key", "value", "extra", "x"}, {"k2", "v"}}},
       {"k     v   \n"
        "key   value   extra   x   \n"
        "k2    v   \n"}},
      {"code points, not bytes, make a cell's width",
       {"name", "x"},
       {{{"caf\xC3\xA9", "1"}, {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "2"}, {"ab", "3"}}},
       {"name   x   \n"
        "caf\xC3\xA9   1   \n"
        "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E    2   \n"
        "ab     3   \n"}},
      {"later rows widen a column; lines already printed keep theirs",
       {"id", "url"},
       {{{"a", "x"}}, {{"much-longer", "y"}, {"b", "z"}}, {{"c", "w"}}},
       {"id   url   \n"
        "a    x   \n",
        "much-longer   y   \n"
        "b             z   \n",
        "c             w   \n"}},
      {"empty headings make a line of blanks",
       {"", ""},
       {{{"Name:", "broker"}, {"URL:", "https://b.example.com"}}},
       {blanks(5 + 3) + blanks(3) + "\n" +  //
        "Name:   broker   \n"
        "URL:    https://b.example.com   \n"}},
      {"no headings at all",
       {},
       {{{"a", "b"}}},
       {"\n"
        "a   b   \n"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(printBatches(c.headings, c.batches), c.want) << c.name;
  }
}

TEST(PrintableTableTest, ColouredCellsLineUpWithPlainOnes) {
  ScopedColors on(true);
  std::ostringstream out;
  auto table = NewPrintableTable(out, {"name", "state"});
  table->Add(EntityNameColor("db"), "ready");
  table->Add(std::string("cache-service"), CommandColor("pending"));
  table->Print();

  const std::string want =
      "\x1B[1;38mname\x1B[0m" + blanks(9) + blanks(3) + "\x1B[1;38mstate\x1B[0m" + blanks(3) + "\n" +
      // The first cell is highlighted on top of its own colour; the fill ignores both.
      "\x1B[1;36m\x1B[1;36mdb\x1B[0m\x1B[0m" + blanks(11) + blanks(3) + "ready" + blanks(3) + "\n" +
      "\x1B[1;36mcache-service\x1B[0m" + blanks(3) + "\x1B[1;33mpending\x1B[0m" + blanks(3) + "\n";
  EXPECT_EQ(out.str(), want);
  EXPECT_EQ(Decolorize(out.str()),
            "name            state   \n"
            "db              ready   \n"
            "cache-service   pending   \n");
}

TEST(CodePointCountTest, CountsCodePointsAndStrayBytes) {
  struct Case {
    std::string text;
    std::size_t want;
  };
  const std::vector<Case> cases = {
      {"", 0},
      {"abc", 3},
      {"caf\xC3\xA9", 4},
      {"\xE6\x97\xA5\xE6\x9C\xAC", 2},
      {"\xF0\x9F\x98\x80!", 2},
      {"\xFF\xFE", 2},      // bytes that start nothing
      {"\xE6\x97", 2},      // a cut-off sequence counts byte by byte
      {"\xC0\xAF", 2},      // an overlong form is not a code point
      {"\xED\xA0\x80", 3},  // nor is a surrogate
      {"a\x80z", 3},
  };
  for (const auto& c : cases) EXPECT_EQ(CodePointCount(c.text), c.want) << ::testing::PrintToString(c.text);
}

}  // namespace
}  // namespace offerdesk::common::terminal
