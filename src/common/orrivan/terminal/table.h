#pragma once

#include <concepts>
#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace offerdesk::common::terminal {

// A table of left-aligned columns that a command fills with rows and prints.
class Table {
 public:
  virtual ~Table() = default;

  // Adds one row of cells; nothing is printed yet.
  template <class... Cells>
  requires(std::convertible_to<const Cells&, std::string_view>&&...) void Add(const Cells&... cells) {
    AddRow({std::string(std::string_view(cells))...});
  }
  virtual void AddRow(std::vector<std::string> cells) = 0;

  // Prints the heading line (once over the table's life) and the rows added since the last
  // Print; the table stays usable for more rows under the same heading.
  virtual void Print() = 0;
};

// The table the UI hands out. Every cell is padded with blanks to its column's width, measured
// in terminal columns (TerminalWidth: a CJK character takes two) without colour sequences, and
// followed by three blanks; the last column (and any cell beyond the headings) is not padded.
// Headings are bold, each row's first cell is highlighted. Widths only grow, also from one Print
// to the next.
class PrintableTable : public Table {
 public:
  PrintableTable(std::ostream& writer, std::vector<std::string> headers);

  void AddRow(std::vector<std::string> cells) override;
  void Print() override;

 private:
  void calculateMaxSize(const std::vector<std::string>& row);
  void appendHeader(std::string& out) const;
  void appendRow(std::string& out, const std::vector<std::string>& row) const;
  // The cell padded to its column's width (unless it is in the last column), then three blanks.
  void appendCell(std::string& out, std::size_t col, std::string_view value) const;

  std::ostream& writer_;
  std::vector<std::string> headers_;
  bool header_printed_ = false;
  std::vector<std::size_t> max_sizes_;
  std::vector<std::vector<std::string>> rows_;
};

std::unique_ptr<Table> NewPrintableTable(std::ostream& writer, std::vector<std::string> headers);

}  // namespace offerdesk::common::terminal
