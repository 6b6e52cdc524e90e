#include "ui/dialog/reason_words.h"

#include <pugixml.hpp>

#include <string_view>

namespace skerrit {
namespace {

constexpr std::string_view kCannotCopy = "kan ikke kopieres midlertidigt til ";

std::string Named(const files::Failure& failure, std::size_t n) {
  return n < failure.texts.size() ? failure.texts[n] : std::string();
}

std::string Mebibytes(std::uint64_t bytes) {
  return std::to_string(bytes >> 20) + " MiB";
}

// What the XML parser found wrong, by its status.
std::string XmlFault(std::uint64_t status) {
  switch (static_cast<pugi::xml_parse_status>(status)) {
    case pugi::status_out_of_memory:
      return "ikke hukommelse nok";
    case pugi::status_unrecognized_tag:
      return "et ukendt mærke";
    case pugi::status_bad_pi:
      return "en fejl i erklæringen eller en behandlingsinstruktion";
    case pugi::status_bad_comment:
      return "en fejl i en kommentar";
    case pugi::status_bad_cdata:
      return "en fejl i en CDATA-sektion";
    case pugi::status_bad_doctype:
      return "en fejl i dokumenttypen";
    case pugi::status_bad_pcdata:
      return "en fejl i teksten";
    case pugi::status_bad_start_element:
      return "en fejl i et startmærke";
    case pugi::status_bad_attribute:
      return "en fejl i en attribut";
    case pugi::status_bad_end_element:
      return "en fejl i et slutmærke";
    case pugi::status_end_element_mismatch:
      return "start- og slutmærker passer ikke sammen";
    case pugi::status_no_document_element:
      return "intet element";
    default:
      return "en fejl";
  }
}

std::string Body(const files::Failure& f) {
  using files::Cause;
  const std::string count = std::to_string(f.count);
  switch (f.cause) {
    case Cause::Worded:
      return f.reason;
    case Cause::CannotOpen:
      return "kan ikke åbnes: " + Named(f, 0);
    case Cause::CannotRead:
      return f.texts.empty() ? "kan ikke læses" : "kan ikke læses: " + Named(f, 0);
    case Cause::IsDirectory:
      return "er en mappe";
    case Cause::CannotCopy:
      return std::string(kCannotCopy) + Named(f, 0) + ": " + Named(f, 1);
    case Cause::CopyLeavesTooLittle:
      return std::string(kCannotCopy) + Named(f, 0) + ": der ville være under " +
             Mebibytes(f.count) + " fri plads tilbage";
    case Cause::NotUtf8AfterMark:
      return "ikke gyldig UTF-8, selvom filen begynder med UTF-8's byte order mark";
    case Cause::OutOfMemory:
      return "ikke hukommelse nok";
    case Cause::TooManyFields:
      return "en række med mere end " + count + " felter";
    case Cause::RowTooLong:
      return "en række på mere end " + Mebibytes(f.count);
    case Cause::HeaderTooLong:
      return "overskriftslinjen fylder mere end " + Mebibytes(f.count);
    case Cause::StrayQuote:
      return "et anførselstegn, der ikke hører til der";
    case Cause::FieldTooLong:
      return "et felt på mere end " + Mebibytes(f.count);
    case Cause::FieldTooLongQuoteOpen:
      return "et felt på mere end " + Mebibytes(f.count) +
             " (et anførselstegn, der aldrig lukkes?)";
    case Cause::EmptyFile:
      return "filen er tom: den skal have en overskriftslinje";
    case Cause::QuoteNotClosed:
      return "et felt i anførselstegn lukkes ikke";
    case Cause::NoHeaderLine:
      return "ingen overskriftslinje";
    case Cause::TooManyMarks:
      return "mere end " + count + " mærker";
    case Cause::NotXml:
      return "ikke gyldig XML (" + XmlFault(f.count) + ")";
    case Cause::NotGpx:
      return "hverken CSV eller GPX: XML'ens rodelement er <" + Named(f, 0) + ">";
    case Cause::ColumnTwice:
      return "overskriften har kolonnen " + Named(f, 0) + " to gange (\"" + Named(f, 1) +
             "\" og \"" + Named(f, 2) + "\")";
    case Cause::NoChainColumn:
      return "overskriften har ingen kædekolonne (kæde eller chain)";
  }
  return f.reason;
}

}  // namespace

std::string DanishReason(const files::Failure& failure) {
  return (failure.line > 0 ? "linje " + std::to_string(failure.line) + ": " : std::string()) +
         Body(failure);
}

}  // namespace skerrit
