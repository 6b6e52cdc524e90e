/*
 * Writes a GPX document piece by piece to an open stdio stream. Begin keeps the header's column
 * map and puts out the opening root tag, Row adds one waypoint or reports a failed row elsewhere,
 * and End closes the root. They have to run in that order, since Row finds its fields through the
 * stored map and its waypoints are well-formed only inside the root. Row gathers the chain,
 * readings and quality figures through Description, appends the carried columns, and passes both
 * name and description through XmlSafeText before pugixml escapes and serialises them.
 */
#include "convert/gpx_output.h"

#include <pugixml.hpp>

#include <optional>

#include "text/angle_text.h"
#include "text/decimal.h"

namespace skerrit::convert {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
// Six decimals of a degree of latitude are steps of about 0.11 m.
constexpr int kDegreeDecimals = 6;                         // as the waypoints' lat and lon

// Lets pugixml serialise straight into an open stdio stream, with no string built in between. The
// stream is borrowed: it is not closed here and has to outlive the writer.
class FileWriter final : public pugi::xml_writer {
 public:
  explicit FileWriter(std::FILE* out) : out_(out) {}
  void write(const void* data, std::size_t size) override { std::fwrite(data, 1, size, out_); }

 private:
  std::FILE* out_;
};

// The other crossing, given on the chains' datum as angle texts, in WGS84
// decimal degrees as the waypoint is; on the chains' datum, so labelled,
// where the shift cannot take it.
std::string OtherCrossing(const RowResult& result, datum::DatumShift shift) {
  // The result holds the other crossing only as texts, so they are parsed back into a position
  // before the shift can be applied. Description calls this only when otherKm is filled.
  const GeoPosition onChains{ParseAngleText(result.otherLat), ParseAngleText(result.otherLon)};
  if (const std::optional<datum::Wgs84Position> wgs84 = datum::ToWgs84(onChains, shift))
    return FormatFixed(wgs84->latDegrees, kDegreeDecimals) + " " +
           FormatFixed(wgs84->lonDegrees, kDegreeDecimals) + " (WGS84)";
  // The texts go out as they stand, in degrees and minutes. The label differs from the one above
  // so that a reader does not take them for coordinates on the waypoint's own datum.
  return result.otherLat + " " + result.otherLon + " (ED50)";
}

// A row to check begins with the change it needs.
std::string Description(const RowResult& result, datum::DatumShift shift) {
  // Both conditions are needed: a row can be marked for checking with no suggestion to show, and
  // would otherwise begin with a bare ". ". With one, the text starts like "violet 1A 61.685 → 1A
  // 51.685 (ti lanes). Kæde 7B".
  std::string text = result.check && !result.suggestion.empty() ? result.suggestion + ". " : "";
  text += "Kæde " + result.chain;
  // Appends to the text captured by reference, as in ", rød 1D 3.934". An empty reading adds
  // neither separator nor label, so a fix from two readings does not show a colour without a
  // value.
  const auto add = [&text](std::string_view label, const std::string& reading) {
    if (reading.empty())
      return;
    text += ", ";
    text += label;
    text += ' ';
    text += reading;
  };
  add("rød", result.red);
  add("grøn", result.green);
  add("violet", result.purple);
  text += ", ";
  text += result.pair;
  if (!result.correctionNote.empty()) {  // "Korrigeret: …", its word as in a sentence
    text += ", k";
    // Drops the note's first byte, for which the "k" above stands in: "Korrigeret: rød +0.12"
    // becomes ", korrigeret: rød +0.12". This relies on the note beginning with a one-byte letter;
    // a first letter such as "Æ" takes two bytes in UTF-8 and would be cut in half. The test for
    // an empty note matters too, because substr(1) on an empty view throws std::out_of_range.
    text += std::string_view(result.correctionNote).substr(1);
  }
  // In the words of the dialog's status line.
  if (!result.errorMetres.empty())
    text +=
        ", usikkerhed ±" + result.errorMetres + " m (95 %), skæring " + result.crossingAngle + "°";
  // The distance decides for all three fields of the other crossing: when otherKm is empty,
  // otherLat and otherLon are not parsed at all.
  if (!result.otherKm.empty())
    text += ", anden skæring " + result.otherKm + " km: " + OtherCrossing(result, shift);
  if (!result.residual.empty())
    text += ", rest " + result.residual;
  if (!result.message.empty())  // a converted row's note
    text += ", " + result.message;
  return text;
}

}  // namespace

// Works byte by byte without decoding. Lead and continuation bytes of longer UTF-8 characters are
// all 0x80 or above, so they pass the control character test and are copied unchanged. Markup
// characters such as "&" and "<" are left alone here, since pugixml escapes them when it saves;
// escaping them here as well would show up doubled in the reader.
std::string XmlSafeText(std::string_view text) {
  std::string safe;
  // Enough when nothing is replaced, and only a starting size otherwise: a one-byte control
  // character grows to the three bytes of the replacement, and the string then reallocates as
  // needed.
  safe.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Plain char may be signed. Without the cast the first byte of "ø", 0xC3, could compare as a
    // negative number, fall below 0x20 and be replaced as a control character.
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') {
      safe += kReplacement;
    } else if (byte == 0xEF && text.substr(i, 2) == "\xEF\xBF" && i + 2 < text.size() &&
               (text[i + 2] == '\xBE' || text[i + 2] == '\xBF')) {
      // Reached for EF BF BE (U+FFFE) and EF BF BF (U+FFFF). The length is tested before the third
      // byte is read, so a text ending in EF BF is not read past its end. U+FFFD itself, EF BF BD,
      // does not match and is copied by the last branch.
      safe += kReplacement;
      // Together with the loop's own step this passes all three bytes. Otherwise the two
      // continuation bytes would be copied after the replacement and leave invalid UTF-8.
      i += 2;
    } else {
      safe += text[i];
    }
  }
  return safe;
}

GpxOutput::GpxOutput(std::FILE* out, std::function<void(const std::string&)> reportFailure,
                     std::string inputName, datum::DatumShift shift)
    : out_(out),
      reportFailure_(std::move(reportFailure)),
      inputName_(std::move(inputName)),
      shift_(shift) {}

void GpxOutput::Begin(const marks::HeaderMap& header) {
  // Row receives only the fields, so the positions of the name and carried columns have to be kept
  // from here.
  header_ = header;
  // The root's opening tag is written as plain text because its end comes only in End, after all
  // the waypoints; a pugixml document would have to hold the whole tree to write it. The encoding
  // declared here has to agree with the one Row passes to save.
  std::fputs(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<gpx version=\"1.1\" creator=\"skerrit-convert\" "
      "xmlns=\"http://www.topografix.com/GPX/1/1\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 "
      "http://www.topografix.com/GPX/1/1/gpx.xsd\">\n",
      out_);
}

// Handles a row completely before returning: either one report line for a failed row, or one
// waypoint on the stream. Nothing is kept from one row to the next, so rows appear in the order of
// the calls.
void GpxOutput::Row(long line, std::span<const std::string_view> fields, const RowResult& result) {
  if (!result.ok) {
    const std::string report = "skerrit-convert: " + inputName_ + ":" + std::to_string(line) +
                               ": " + result.message + "\n";
    // A failed row leaves no trace in the GPX output. The report reads like "skerrit-convert:
    // marks.csv:5: red: Skal være minst 2 kæder", with its line break included.
    reportFailure_(report);
    return;
  }
  std::string name(
      marks::FieldAt(fields, header_.known[static_cast<std::size_t>(marks::KnownColumn::Name)]));
  if (name.empty())
    name = "line " + std::to_string(line);
  if (result.check)
    name += '?';

  // A new document for each row holds a single waypoint and is freed on return, which keeps memory
  // independent of the number of rows.
  pugi::xml_document document;
  pugi::xml_node waypoint = document.append_child("wpt");
  waypoint.append_attribute("lat").set_value(result.wgs84Lat.c_str());
  waypoint.append_attribute("lon").set_value(result.wgs84Lon.c_str());
  // The schema orders a waypoint's children: name comes before desc.
  waypoint.append_child("name").text().set(XmlSafeText(name).c_str());
  std::string description = Description(result, shift_);
  // The lists carried and carriedNames run in parallel: the same index gives a column's position
  // in the row and the name to print before its value. Both have to keep the same length and
  // order.
  for (std::size_t i = 0; i < header_.carried.size(); ++i) {
    const std::string_view value = marks::FieldAt(fields, header_.carried[i]);
    if (!value.empty())
      description += "\n" + header_.carriedNames[i] + ": " + std::string(value);
  }
  // Cleaning the finished text covers the column names, values and message in one pass. The line
  // breaks between the carried columns survive, since XmlSafeText lets LF through.
  waypoint.append_child("desc").text().set(XmlSafeText(description).c_str());
  FileWriter writer(out_);
  // The raw format below adds no indentation or line breaks of its own, so the indent and the
  // closing line break are written by hand around each waypoint.
  std::fputs("  ", out_);
  // Without format_no_declaration pugixml would put an XML declaration before every waypoint. A
  // declaration is allowed only at the very start of a document, and Begin has already written it
  // there.
  document.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  std::fputc('\n', out_);
}

// Has to follow the last Row. With no converted rows the output is still well-formed, a root
// without waypoints. The stream is neither flushed nor closed here, which stays with its owner.
void GpxOutput::End() {
  std::fputs("</gpx>\n", out_);
}

}  // namespace skerrit::convert
