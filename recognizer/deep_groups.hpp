// Deep groups: the outcomes of groups nested too deep to be decided by a
// nested call each.
//
// A group inside nestingLimit groups that are being decided by nested calls
// is not decided by one more. Instead, every group from its "(" to the end
// of the line is decided into a table, from the last "(" of the line back to
// its own. Each group then finds all the groups inside it in the table
// already, so deciding it nests no call, and the depth of calls stays
// bounded however deep the line is. From then on every group from that "("
// on takes its outcome from the table when it is asked for. Groups less deep
// than that are still decided by nested calls, so a group is decided at
// most twice.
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
#include "recognizer/check.hpp"

namespace recognizer {

// How deep groups are decided. Every setting gives the same outcomes; the
// program keeps these, and the tests sweep them to reach every path on
// small lines.
struct DeepGroupSettings {
  // How many groups, one inside the other, are decided by nested calls. A
  // group inside that many is decided from the table: with 64, the 65th
  // level of parentheses is the first, and with 0 every group is.
  std::size_t nestingLimit = 64;
  // Whether records hold 64-bit positions even on lines shorter than 4 GiB,
  // where 32 bits are enough.
  bool wideRecords = false;
};

extern DeepGroupSettings deepGroupSettings;

namespace deep {

// Counts the "(" in the bytes from begin up to, and not with, end.
std::size_t countOpenings(const unsigned char* begin, const unsigned char* end);

// The outcomes of the groups of one line whose "(" lies at or after the
// table's start: one record for each such "(", in the order of the line,
// with positions Position wide.
template <typename Position>
class GroupTable {
 public:
  // Whether the table holds the outcome of the group whose "(" is at open.
  [[nodiscard]] bool covers(std::size_t open) const { return open >= start_; }

  // Forgets the table. The memory of a large one goes too, so that a long
  // line's table is not kept for the short lines after it.
  void forget() {
    if (start_ == none) {
      return;
    }
    start_ = none;
    if (records_.capacity() > keptRecords) {
      std::vector<Record>().swap(records_);
    }
  }

  // Tells where the group whose "(" is at open ends: one past its ")", or 0
  // when it does not match. The table must cover open, of line, size bytes
  // long.
  //
  // The parse asks for its groups in the order of the line, so the record
  // is found by counting on from the hint. The order holds because the
  // parse moves forward, asks for a group only where its cursor stands, and
  // decides every operand once; and once a group has not matched, no rule
  // on the line goes on past it, so nothing more is asked for.
  [[nodiscard]] RECOGNIZER_INLINE std::size_t outcome(const unsigned char* line, std::size_t size,
                                                      std::size_t open) {
    assert(line == line_ && covers(open) && line[open] == '(');
    // Groups are asked for in the order of the line: the hint is at or
    // before open. The walk below, and the count, rest on it.
    assert(open >= hintAt_);
    std::size_t index = hintRecord_;
    if (open != hintAt_) {
      // Since the hint, the parse has mostly taken a few operators and
      // operands, seldom a "(". The walk to the first "(" is only a speed-up:
      // when there is none, it saves the count its set-up. The count alone
      // would give the same index.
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
    // A group that matches ends past its "(" and within the line. A wrong
    // record could hold an end at or before it, and the parse would go back
    // and run for ever, or one past the line, and the parse would read
    // beyond it; so, in every build, an end that is neither 0 nor in
    // (open, size] stops the program. Two compares cost less here than the
    // one unsigned compare of end - open - 1 with size - open would.
    RECOGNIZE_CHECK(end <= size, "a group's end lies past the end of its line");
    if (end <= open) {
      RECOGNIZE_CHECK(end == 0, "a group's end lies at or before its \"(\"");
      // Only a match moves the hint: after a group that does not match,
      // nothing more on the line is asked for.
      return 0;
    }
    // The parse goes on from the end of this group, and there the hint
    // names the record of the next "(".
    hintAt_ = end;
    hintRecord_ = record.next;
    return end;
  }

  // Decides every group of line, size bytes long, whose "(" lies at or
  // after start into the table, the last first. parse(open) decides the
  // group at open by the rules, asking this table for the groups inside it,
  // and tells where it ends, or 0.
  template <std::size_t (*parse)(std::size_t)>
  RECOGNIZER_INLINE void decide(const unsigned char* line, std::size_t size, std::size_t start) {
    assert(start_ == none && start < size && line[start] == '(');
    assert(size <= std::numeric_limits<Position>::max());
    const std::size_t count = countOpenings(line + start, line + size);
    records_.resize(count);
    line_ = line;
    start_ = start;
    const unsigned char* open = line + size;
    for (std::size_t index = count; index-- > 0;) {
      // The hint stands on the "(" decided last, the next one after this,
      // so that a group right inside this one is found at once.
      hintAt_ = static_cast<std::size_t>(open - line);
      hintRecord_ = index + 1;
      while (*--open != '(') {
      }
      const std::size_t end = parse(static_cast<std::size_t>(open - line));
      // The hint has followed the groups inside to the last of them, so it
      // names the first "(" after this group.
      records_[index] = {static_cast<Position>(end), static_cast<Position>(hintRecord_)};
    }
    hintAt_ = start;
    hintRecord_ = 0;
  }

 private:
  struct Record {
    // Left undefined: every record is written before it is read, and a
    // table as large as the line need not be cleared first.
    Record() {}  // NOLINT(modernize-use-equals-default,cppcoreguidelines-pro-type-member-init)
    Record(Position end, Position next) : end(end), next(next) {}

    Position end;   // one past the group's ")", or 0 when it does not match
    Position next;  // the record of the first "(" at or after end
  };

  static constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
  static constexpr std::size_t keptRecords = 4096;

  std::vector<Record> records_;
  // The "(" of the table's first record; none when there is no table.
  std::size_t start_ = none;
  const unsigned char* line_ = nullptr;  // the line the table is for
  // The hint: hintRecord_ is the record of the first "(" at or after
  // hintAt_. The parse goes on from the end of the group it took last, so it
  // finds its next group without a search.
  std::size_t hintAt_ = 0;
  std::size_t hintRecord_ = 0;
};

// Decides table from start on and tells the outcome of the group there.
// The narrow one is flattened, so that a group of a narrow table costs no
// call: it holds one more copy of the rules. A wide table, for lines of
// 4 GiB or more, pays a call a group instead of a third copy.
template <std::size_t (*parse)(std::size_t)>
RECOGNIZER_FLATTEN RECOGNIZER_NOINLINE std::size_t decideNarrow(GroupTable<std::uint32_t>& table,
                                                                const unsigned char* line,
                                                                std::size_t size,
                                                                std::size_t start) {
  table.template decide<parse>(line, size, start);
  return table.outcome(line, size, start);
}
template <std::size_t (*parse)(std::size_t)>
RECOGNIZER_NOINLINE std::size_t decideWide(GroupTable<std::uint64_t>& table,
                                           const unsigned char* line, std::size_t size,
                                           std::size_t start) {
  table.template decide<parse>(line, size, start);
  return table.outcome(line, size, start);
}

// The two tables of deep groups, of which a line uses one: of 32-bit
// positions for a line shorter than 4 GiB, of 64-bit ones for a longer line.
class GroupTables {
 public:
  // Forgets the table: the next group asked for may be of another line.
  void forget() {
    narrow_.forget();
    wide_.forget();
  }

  // Tells where the group whose "(" is at open ends: one past its ")", or 0
  // when it does not match. When no table covers open, it first decides one
  // from open on. parse(open) decides the group at open by the rules,
  // asking this for the groups inside it, and tells where it ends, or 0.
  template <std::size_t (*parse)(std::size_t)>
  [[nodiscard]] RECOGNIZER_INLINE std::size_t outcome(const unsigned char* line, std::size_t size,
                                                      std::size_t open) {
    if (narrow_.covers(open)) {
      return narrow_.outcome(line, size, open);
    }
    if (wide_.covers(open)) {
      return wide_.outcome(line, size, open);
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
