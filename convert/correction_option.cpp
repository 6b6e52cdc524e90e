/*
 * Parses one --correction value from left to right: the text before the first colon gives the
 * chain, and the rest is cut into pairs of pattern and lanes. Each value goes into the optional of
 * its pattern, where an empty one means not given; that is how a repeated pattern is noticed. The
 * first fault ends the parsing with a Failure that repeats the whole text and shows the expected
 * form.
 */
#include "convert/correction_option.h"

#include <optional>
#include <string>

#include "engine/chain.h"
#include "text/correction_text.h"

namespace skerrit::convert {
namespace {

constexpr std::string_view kForm = " (give it as 7B:red=+0.12,green=-0.05,purple=0)";

// `text` in double quotes.
std::string Quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted += text;
  quoted += '"';
  return quoted;
}

files::Failure Malformed(std::string_view text, std::string_view what) {
  return files::Failure{std::string(text) + ": " + std::string(what) + std::string(kForm)};
}

}  // namespace

files::Result<HandCorrection> ParseCorrectionOption(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) {
    // "7B" or "7B red=0.1": the chain is there, its colon is not.
    const std::string_view first = text.substr(0, text.find_first_of(" =,"));
    return Malformed(text, ChainFromNameAnyCase(first)
                               ? "no colon after the chain"
                               : "no chain and colon before the corrections");
  }
  const std::optional<ChainId> chain = ChainFromNameAnyCase(text.substr(0, colon));
  if (!chain)
    return Malformed(text, "the chain is none of 7B, 10B, 0A and 9B");
  HandCorrection correction;
  correction.chain = *chain;
  std::string_view rest = text.substr(colon + 1);
  if (rest.empty())
    return Malformed(text, "no correction after the chain");
  while (!rest.empty()) {
    // A comma may also be the decimal mark of the value: a pair ends at the
    // comma before the next pattern's name.
    std::size_t end = std::string_view::npos;
    // In "red=0,12,green=-0,05" the search finds ",green=" at 8, so the part is "red=0,12" with
    // its decimal comma intact, and the rest starts at "green". The nearest match counts, whatever
    // the order of the patterns. Without a match `end` stays npos, the largest value, and the last
    // pair runs to the end.
    for (const std::string_view next : {",red=", ",green=", ",purple="})
      end = std::min(end, rest.find(next));
    const std::string_view part = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    const std::size_t equals = part.find('=');
    const std::string_view name = part.substr(0, equals);
    std::optional<double>* slot = name == "red"      ? &correction.red
                                  : name == "green"  ? &correction.green
                                  : name == "purple" ? &correction.purple
                                                     : nullptr;
    // Without an equals sign the name is the whole part, so a bare "red" does find a slot; the
    // second test refuses it.
    if (slot == nullptr || equals == std::string_view::npos)
      return Malformed(text, Quoted(part) + " is not red=, green= or purple= lanes");
    if (slot->has_value())
      return Malformed(text, std::string(name) + " is given twice");
    // Tested before the value is read, so purple on 0A is refused even when it is 0.
    if (slot == &correction.purple && !HasPurplePattern(*chain))
      return Malformed(text, "0A has no purple pattern");
    *slot = ReadCorrectionLanes(part.substr(equals + 1));
    // An empty optional marks a value that could not be read; zero is a value and passes.
    if (!slot->has_value())
      return Malformed(text, std::string(name) + "'s " + Quoted(part.substr(equals + 1)) +
                                 " is not a number of lanes from -1.00 to +1.00");
  }
  return correction;
}

}  // namespace skerrit::convert
