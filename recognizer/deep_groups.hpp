// Deep groups: the outcome of "(" assignment ")" for groups nested too deep
// to be decided by one nested call each.
//
// The first group reached nestingLimit deep decides the rest of the line
// into a table, from the last "(" of the line back to its own: each group
// then finds every group inside it decided already, so no call nests, and
// the depth of calls stays bounded however deep the line is. Every group at
// that depth or deeper takes its outcome from the table; shallower ones are
// still decided by nested calls, so a group is decided at most twice.
//
// A table serves one call of one of the recognizer's procedures: the next
// call, perhaps on another line, begins by forgetting it.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "recognizer/bytes.hpp"

namespace recognizer {

// How deep groups are decided. Every setting gives the same outcomes; the
// program keeps these, and the tests sweep them to reach every path on
// small lines.
struct DeepGroupSettings {
  // Groups decided by nested calls at once before the table takes over.
  std::size_t nestingLimit = 64;
  // Records of 64-bit positions also on lines shorter than 4 GiB, which
  // need no more than 32 bits.
  bool wideRecords = false;
};

extern DeepGroupSettings deepGroupSettings;

namespace deep {

// How many "(" lie from from to to.
std::size_t countOpenings(const unsigned char* from, const unsigned char* to);

// The outcomes of the groups of one line from its "(" at first on: one
// record for each "(" there, in the order of the line, Position wide.
template <typename Position>
class GroupTable {
 public:
  // Whether the group whose "(" is at open has its outcome here.
  [[nodiscard]] bool covers(std::size_t open) const { return open >= first_; }

  // Forgets the table, and its memory when that is large: a long line's
  // table is not kept for the short lines after it.
  void forget() {
    if (first_ == none) {
      return;
    }
    first_ = none;
    if (records_.capacity() > keptRecords) {
      std::vector<Record>().swap(records_);
    }
  }

  // Where the group whose "(" is at open ends, one past its ")", or 0 when
  // it does not match. The table must cover open; a parse asks for its
  // groups in the order of the line, and this one as the parse of line.
  [[nodiscard]] RECOGNIZER_INLINE std::size_t outcome(const unsigned char* line, std::size_t open) {
    assert(line == line_ && covers(open) && open >= hintAt_ && line[open] == '(');
    std::size_t index = hintRecord_;
    if (open != hintAt_) {
      // What the parse took since the hint, mostly a few operators and
      // operands: walked up to its first "(", if any, then counted.
      const unsigned char* from = line + hintAt_;
      const unsigned char* const to = line + open;
      while (from != to && *from != '(') {
        ++from;
      }
      index += countOpenings(from, to);
    }
    assert(index < records_.size());
    // Read field by field: a record written a moment ago by two stores is
    // served by two loads straight from those stores, where one wide load
    // would wait for both to reach the cache.
    const Record& record = records_[index];
    const std::size_t end = record.end;
    if (end != 0) {
      hintAt_ = end;
      hintRecord_ = record.next;
    }
    return end;
  }

  // Decides into the table every group of line, size bytes long, from its
  // "(" at first on, the last first. parse(open) is the outcome of the
  // group at open, decided with this table, which then covers every group
  // after it.
  template <std::size_t (*parse)(std::size_t)>
  RECOGNIZER_INLINE void decide(const unsigned char* line, std::size_t size, std::size_t first) {
    assert(first_ == none && first < size && line[first] == '(');
    assert(size <= std::numeric_limits<Position>::max());
    const std::size_t count = countOpenings(line + first, line + size);
    records_.resize(count);
    line_ = line;
    first_ = first;
    const unsigned char* open = line + size;
    for (std::size_t index = count; index-- > 0;) {
      // The hint stands on the "(" decided last, the first after this one,
      // so that a group right inside this one is found at once.
      hintAt_ = static_cast<std::size_t>(open - line);
      hintRecord_ = index + 1;
      while (*--open != '(') {
      }
      const std::size_t end = parse(static_cast<std::size_t>(open - line));
      // The hint has followed the groups inside to the last one, so it
      // names the first "(" after this group.
      records_[index] = {static_cast<Position>(end), static_cast<Position>(hintRecord_)};
    }
    hintAt_ = first;
    hintRecord_ = 0;
  }

 private:
  struct Record {
    // Left undefined: every record is written before it is read, and a
    // table as large as the line need not be cleared first.
    Record() {}  // NOLINT(modernize-use-equals-default,cppcoreguidelines-pro-type-member-init)
    Record(Position end, Position next) : end(end), next(next) {}

    Position end;   // one past the group's ")", or 0 when it does not match
    Position next;  // the record of the first "(" after end
  };

  static constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
  static constexpr std::size_t keptRecords = 4096;

  std::vector<Record> records_;
  std::size_t first_ = none;             // where the table begins; none when there is no table
  const unsigned char* line_ = nullptr;  // the line it is for
  // The record of the first "(" at or after hintAt_: the parse moves on
  // from the end of the group it took last, so it finds its next group
  // without a search.
  std::size_t hintAt_ = 0;
  std::size_t hintRecord_ = 0;
};

// Decides table from first on and gives the outcome of the group there.
// Flattened, so that a group of a narrow table costs no call; a wide
// table, for lines of 4 GiB or more, pays a call a group rather than a
// further copy of the rules in the program.
template <std::size_t (*parse)(std::size_t)>
RECOGNIZER_FLATTEN RECOGNIZER_NOINLINE std::size_t decideNarrow(GroupTable<std::uint32_t>& table,
                                                                const unsigned char* line,
                                                                std::size_t size,
                                                                std::size_t first) {
  table.template decide<parse>(line, size, first);
  return table.outcome(line, first);
}
template <std::size_t (*parse)(std::size_t)>
RECOGNIZER_NOINLINE std::size_t decideWide(GroupTable<std::uint64_t>& table,
                                           const unsigned char* line, std::size_t size,
                                           std::size_t first) {
  table.template decide<parse>(line, size, first);
  return table.outcome(line, first);
}

// The table of a line, of 32-bit positions for a line shorter than 4 GiB,
// of 64-bit ones for a longer line.
class Groups {
 public:
  // Forgets the table: the next group asked for may be of another line.
  void forget() {
    narrow_.forget();
    wide_.forget();
  }

  // Where the group whose "(" is at open ends, one past its ")", or 0 when
  // it does not match; from the table, made first from open on if none
  // covers it. parse(open) decides the group at open by the rules, asking
  // this for the groups inside it, and gives where it ends, or 0.
  template <std::size_t (*parse)(std::size_t)>
  [[nodiscard]] RECOGNIZER_INLINE std::size_t outcome(const unsigned char* line, std::size_t size,
                                                      std::size_t open) {
    if (narrow_.covers(open)) {
      return narrow_.outcome(line, open);
    }
    if (wide_.covers(open)) {
      return wide_.outcome(line, open);
    }
    if (deepGroupSettings.wideRecords || size > std::numeric_limits<std::uint32_t>::max()) {
      return decideWide<parse>(wide_, line, size, open);
    }
    return decideNarrow<parse>(narrow_, line, size, open);
  }

 private:
  GroupTable<std::uint32_t> narrow_;
  GroupTable<std::uint64_t> wide_;
};

}  // namespace deep
}  // namespace recognizer
