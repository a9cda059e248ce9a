#include "common/orrivan/terminal/table.h"

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "common/helpers/visible_text.h"
#include "common/orrivan/terminal/color.h"
#include "unit/common/orrivan/terminal/scoped_colors.h"

namespace offerdesk::common::terminal {
namespace {

using helpers::VisibleText;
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
      {"terminal columns, not bytes or code points, make a cell's width",
       {"name", "x"},
       {{{"caf\xC3\xA9", "1"},                           // precomposed \u00E9
         {"cafe\xCC\x81", "2"},                          // e and a combining acute accent
         {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "3"},  // three wide characters: six columns
         {"ab", "4"}}},
       {"name     x   \n"
        "caf\xC3\xA9     1   \n"
        "cafe\xCC\x81     2   \n"
        "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E   3   \n"
        "ab       4   \n"}},
      {"a CJK first column lines up with an ASCII one",
       {"service", "plan"},
       {{{"\xE7\x94\xBB\xE5\x83\x8F\xE5\x87\xA6\xE7\x90\x86", "standard"},  // 画像処理
         {"image-processing", "lite"},
         {"\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4", "free"}}},  // 한국어
       {"service            plan   \n"
        "\xE7\x94\xBB\xE5\x83\x8F\xE5\x87\xA6\xE7\x90\x86           standard   \n"
        "image-processing   lite   \n"
        "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4             free   \n"}},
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
      {"padding wider than a cell by any amount, up to and past thirty-two blanks",
       {"key", "value", "x"},
       {{{std::string(45, 'k'), "v", "1"}, {"k", std::string(40, 'w'), "2"}, {"", "", "3"}}},
       {"key" + blanks(42) + blanks(3) + "value" + blanks(35) + blanks(3) + "x   \n" +  //
        std::string(45, 'k') + blanks(3) + "v" + blanks(39) + blanks(3) + "1   \n" +    //
        "k" + blanks(44) + blanks(3) + std::string(40, 'w') + blanks(3) + "2   \n" +    //
        blanks(45) + blanks(3) + blanks(40) + blanks(3) + "3   \n"}},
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

// A table far larger than one piece of output comes out whole and in order, lined up by terminal
// columns (an "é" is two bytes and one column), and each Print writes only its own rows.
TEST(PrintableTableTest, LargeTablesComeOutWholeAcrossPieces) {
  ScopedColors off(false);
  std::vector<std::string> want(2);
  want[0] = "label" + blanks(3) + "text   \n";
  Rows first;
  Rows second;
  for (int i = 0; i < 12000; ++i) {
    const std::string number = std::to_string(i % 100);
    const std::string label = (i % 2 == 0 ? "e-" : "é-") + number;
    const std::string text = std::string(static_cast<std::size_t>(i % 7), 'x') + std::to_string(i);
    (i < 9000 ? first : second).push_back({label, text});
    want[i < 9000 ? 0 : 1] += label + blanks(3 - number.size()) + blanks(3) + text + "   \n";
  }
  EXPECT_EQ(printBatches({"label", "text"}, {first, second}), want);
}

// A row of texts from outside comes out as the same texts made visible by hand would: controls
// shown, secrets untouched, widths by terminal columns (CJK two, combining marks none, a colour
// sequence shown and counted as the text it now is), in padded columns, the last one, beyond the
// headings and in the highlighted first cell, cells of every length around sixteen and thirty-two.
TEST(PrintableTableTest, VisibleCellsPrintAsTheirVisibleTexts) {
  const std::vector<std::string> cells = {
      "plain",
      "",
      "\x1B[31mred\x1B[0m",
      "\xE7\x94\xBB\xE5\x83\x8F\x1B]0;t\x07",
      "cafe\xCC\x81 \xC3\xA9",
      "1\r\nFAKE LINE\tx",
      "abc\xE2\x80\xAE"
      "cba",
      "\xC2\x9B"
      "2J",
      "Latin-1 caf\xE9!",
      "token=s3cr3t\\path",
      std::string(15, 'a') + "\x7F",
      std::string(16, 'b') + "\xC3\xA9",
      std::string(31, 'c') + "\x1B",
      std::string(33, 'd'),
      std::string("nul\0byte", 8),
  };
  for (const bool colours : {false, true}) {
    ScopedColors scoped(colours);
    std::ostringstream visible;
    std::ostringstream by_hand;
    auto table = NewPrintableTable(visible, {"a", "b", "c"});
    auto expected = NewPrintableTable(by_hand, {"a", "b", "c"});
    // Each cell in each place, rows of one to four cells.
    for (std::size_t i = 0; i < cells.size(); ++i) {
      std::vector<std::string_view> row;
      std::vector<std::string> shown;
      for (std::size_t k = 0; k <= i % 4; ++k) {
        row.push_back(cells[(i + k) % cells.size()]);
        shown.push_back(VisibleText(cells[(i + k) % cells.size()]));
      }
      table->AddVisibleCells(row);
      expected->AddRow(shown);
      table->Add(cells[i], "plain");  // a row of offerdesk's own between them, as it is
      expected->Add(cells[i], "plain");
    }
    table->Print();
    expected->Print();
    EXPECT_EQ(visible.str(), by_hand.str()) << "colours " << colours;
  }
  ScopedColors off(false);
  std::ostringstream out;
  auto table = NewPrintableTable(out, {"label", "x"});
  table->AddVisibleCells(std::vector<std::string_view>{"\x1B[2J\xE7\x94\xBB", "1\r\n2"});
  table->AddVisibleCells(std::vector<std::string_view>{"db", "ok"});
  table->Print();
  // "\x1b[2J" takes seven columns, the CJK character two.
  EXPECT_EQ(out.str(), "label" + blanks(4 + 3) + "x   \n" +                        //
                           "\\x1b[2J\xE7\x94\xBB" + blanks(3) + "1\\r\\n2   \n" +  //
                           "db" + blanks(7 + 3) + "ok   \n");
}

// Cells of 64 KiB and more, bytes or columns, among short ones, in a padded column and in the last:
// each comes out whole, in its row, and the widths count them, over two Prints.
TEST(PrintableTableTest, LongCellsLineUpLikeShortOnes) {
  ScopedColors off(false);
  const std::string wide(70000, 'x');
  const std::string edge(65535, 'y');
  const std::string under(65534, 'z');
  std::string accented;  // 80,000 bytes, 40,000 columns
  for (int i = 0; i < 40000; ++i) accented += "\xC3\xA9";
  const std::string last(66000, 'w');
  std::ostringstream out;
  auto table = NewPrintableTable(out, {"a", "b"});
  table->Add(wide, "1");
  table->Add("short", last);
  table->Add(edge, "3");
  table->AddVisibleCells(std::vector<std::string_view>{under, "4"});
  table->AddVisibleCells(std::vector<std::string_view>{accented, last});
  table->Print();
  const auto line = [](const std::string& a, std::size_t columns, const std::string& b) {
    return a + blanks(70000 - columns + 3) + b + "   \n";
  };
  EXPECT_EQ(out.str(), line("a", 1, "b") + line(wide, 70000, "1") + line("short", 5, last) +
                           line(edge, 65535, "3") + line(under, 65534, "4") + line(accented, 40000, last));
  out.str("");
  table->Add("q", last);
  table->Add(under, "6");
  table->Print();
  EXPECT_EQ(out.str(), line("q", 1, last) + line(under, 65534, "6"));
}

// Rows dropped before a Print count for nothing, their widths neither; the cells a table is
// given as views are its own copies.
TEST(PrintableTableTest, DroppedRowsLeaveNoTrace) {
  ScopedColors off(false);
  std::ostringstream out;
  auto table = NewPrintableTable(out, {"id", "url", "x"});
  {
    std::string scratch = "a-very-long-identifier";
    table->Add(scratch, "https://dropped.example", "1");
    scratch.assign(scratch.size(), '?');
  }
  table->AddRow({"c", "d", "e", "beyond"});
  table->DropRows();
  std::string cell = "b";
  table->AddCells(std::vector<std::string_view>{cell, "u"});
  cell = "changed";
  table->Print();
  EXPECT_EQ(out.str(),
            "id   url   x   \n"
            "b    u     \n");
}

}  // namespace
}  // namespace offerdesk::common::terminal
