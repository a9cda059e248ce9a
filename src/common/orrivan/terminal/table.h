#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/helpers/growing_array.h"

namespace offerdesk::common::terminal {

// A table of left-aligned columns that a command fills with rows and prints.
class Table {
 public:
  virtual ~Table() = default;

  // Adds one row of cells; nothing is printed yet.
  template <class... Cells>
  requires(std::convertible_to<const Cells&, std::string_view>&&...) void Add(const Cells&... cells) {
    const std::array<std::string_view, sizeof...(Cells)> row{std::string_view(cells)...};
    AddCells(row);
  }
  void AddRow(const std::vector<std::string>& cells);
  // The same for cells the table copies in: the views need not outlive the call.
  virtual void AddCells(std::span<const std::string_view> cells) = 0;
  // The same for texts that offerdesk did not write (a server's values): each cell goes in in its
  // visible form (helpers::VisibleText), so that none of them steers the terminal.
  virtual void AddVisibleCells(std::span<const std::string_view> cells) = 0;

  // Forgets the rows added since the last Print.
  virtual void DropRows() = 0;

  // Prints the heading line (once over the table's life) and the rows added since the last
  // Print; the table stays usable for more rows under the same heading.
  virtual void Print() = 0;
};

// The table the UI hands out. Every cell is padded with blanks to its column's width, measured
// in terminal columns (TerminalWidth: a CJK character takes two) without colour sequences, and
// followed by three blanks; the last column (and any cell beyond the headings) is not padded.
// Headings are bold, each row's first cell is highlighted. Widths only grow, also from one Print
// to the next.
//
// The rows are kept by column until they are printed: each column's cells one after the other in
// one text, each with its size and its width, measured once as it comes in (only where a width is
// needed: not in the last column, nor beyond the headings); a cell added by AddVisibleCells is made
// visible, measured and copied into its column in one pass. A table of 100,000 rows of short cells
// then costs its text and four bytes a cell, in arrays that grow in place (GrowingArray). Print
// walks each column from its start and writes each line into its piece of output in one step, its
// length found first.
class PrintableTable : public Table {
 public:
  PrintableTable(std::ostream& writer, std::vector<std::string> headers);

  void AddCells(std::span<const std::string_view> cells) override;
  void AddVisibleCells(std::span<const std::string_view> cells) override;
  void DropRows() override;
  void Print() override;

 private:
  // A cell's size in bytes and its width in terminal columns (0 where no width is needed), both
  // below kLong for all but a long cell: that one has size kLong, and its numbers in its column's
  // long cells.
  struct Cell {
    std::uint16_t size = 0;
    std::uint16_t width = 0;
  };
  static constexpr std::uint16_t kLong = 0xFFFF;
  struct LongCell {
    std::size_t size = 0;
    std::size_t width = 0;
  };
  // One column of the rows not printed yet: a cell for every row, empty beyond a short row's end;
  // the long cells in row order.
  struct Column {
    helpers::GrowingArray<char> text;
    helpers::GrowingArray<Cell> cells;
    helpers::GrowingArray<LongCell> long_cells;

    // Puts a cell of `size` bytes, just appended to the text, and its width.
    void AddCell(std::size_t size, std::size_t width) {
      if (size < kLong && width < kLong) {
        cells.push_back(Cell{static_cast<std::uint16_t>(size), static_cast<std::uint16_t>(width)});
      } else {
        AddLongCell(size, width);
      }
    }
    void AddLongCell(std::size_t size, std::size_t width);
    // The widest of the cells.
    std::size_t Width() const;
  };
  // Where Print has come to in a column: the next cell's text and its long cell, if it is one.
  struct Cursor {
    std::size_t text = 0;
    std::size_t long_cell = 0;
  };

  // Puts a row's cells at the ends of their columns: as they are, or in their visible form.
  void addRow(std::span<const std::string_view> cells, bool visible);

  std::ostream& writer_;
  std::vector<std::string> headers_;
  std::vector<std::size_t> header_widths_;
  bool header_printed_ = false;
  // The widths of the padded columns (all but the last heading), over every row printed so far.
  std::vector<std::size_t> max_sizes_;
  // At least one per heading, more once a row is longer than the headings.
  std::vector<Column> columns_;
  // How many cells each row not printed yet has.
  helpers::GrowingArray<std::uint32_t> row_sizes_;
};

std::unique_ptr<Table> NewPrintableTable(std::ostream& writer, std::vector<std::string> headers);

}  // namespace offerdesk::common::terminal
