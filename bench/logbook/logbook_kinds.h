// The kinds of notebook the measure of honesty runs over: the fixed errors
// smooth or stepped, the known marks dense, sparse or in one patch, the
// ground about the chain's middle, past a slave, far out or behind the
// master, the reading noise and the share of slips. Each is one kind's
// change from the first ("smooth"), whose options the others share.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logbook_rows.h"

namespace skerrit::logbook {

struct NotebookKind {
  std::string_view name;   // as --kind takes it
  std::string_view about;  // a line of the table's legend
};

// The kinds, the first the notebook every other changes one thing of.
const std::array<NotebookKind, 11>& NotebookKinds();

// The kinds' names, in order.
std::vector<std::string> KindNames();

// The options of the kind named `name`, with `seed` and `marks` true marks a
// chain; none for a name that is no kind's.
std::optional<LogbookOptions> KindOptions(std::string_view name, std::uint64_t seed, int marks);

// The reading error every kind's rows state their ellipse for, as the
// converter does by default, lanes.
inline constexpr double kKindLaneSigma = 0.05;

// The measure of honesty (honesty_measure.h) of every kind, for each of
// `seeds` with `marks` true marks a chain, run on `threads` threads: one
// table, each kind's ways summed over the seeds.
void PrintKindsTable(std::FILE* out, const std::vector<std::uint64_t>& seeds, int marks,
                     const Interpolation& interpolation, int threads);

}  // namespace skerrit::logbook
