/*
 * Words a file failure in Danish. DanishReason puts the line number first where there is one, and
 * Body picks the sentence by the failure's cause, filling in details from the failure's texts by
 * position and from its count. What the count means depends on the cause: a number of items, a
 * size in bytes, or expat's error code, which XmlFault words in turn.
 */
#include "ui/dialog/reason_words.h"

#include <expat.h>

#include <string_view>

namespace skerrit {
namespace {

constexpr std::string_view kCannotCopy = "kan ikke kopieres midlertidigt til ";

// A text the failure does not carry becomes an empty string, so a sentence with a missing detail
// is still built without reading past the end of the list.
std::string Named(const files::Failure& failure, std::size_t n) {
  return n < failure.texts.size() ? failure.texts[n] : std::string();
}

// Shifting by 20 bits divides by 1 048 576 and drops the remainder: 1 572 864 bytes read "1 MiB",
// and anything below one mebibyte reads "0 MiB".
std::string Mebibytes(std::uint64_t bytes) {
  return std::to_string(bytes >> 20) + " MiB";
}

// What the XML parser found wrong, by expat's code.
std::string XmlFault(std::uint64_t code) {
  // The code travels as a plain number in the failure's count and is turned back into expat's
  // enumeration here; codes without words of their own end in the default.
  switch (static_cast<XML_Error>(code)) {
    case XML_ERROR_NO_MEMORY:
      return "ikke hukommelse nok";
    case XML_ERROR_SYNTAX:
      return "en syntaksfejl";
    case XML_ERROR_NO_ELEMENTS:
      return "intet element";
    case XML_ERROR_INVALID_TOKEN:
      return "et ugyldigt tegn";
    case XML_ERROR_UNCLOSED_TOKEN:
      return "et mærke, der ikke lukkes";
    case XML_ERROR_PARTIAL_CHAR:
      return "et ufuldstændigt tegn";
    case XML_ERROR_TAG_MISMATCH:
      return "start- og slutmærker passer ikke sammen";
    case XML_ERROR_DUPLICATE_ATTRIBUTE:
      return "en attribut to gange";
    case XML_ERROR_JUNK_AFTER_DOC_ELEMENT:
      return "noget efter rodelementet";
    case XML_ERROR_UNDEFINED_ENTITY:
      return "en ukendt entitet";
    case XML_ERROR_BAD_CHAR_REF:
      return "en ugyldig tegnreference";
    case XML_ERROR_MISPLACED_XML_PI:
      return "en erklæring, der ikke står først";
    case XML_ERROR_UNKNOWN_ENCODING:
    case XML_ERROR_INCORRECT_ENCODING:
      return "en ukendt eller forkert tegnkodning";
    case XML_ERROR_UNCLOSED_CDATA_SECTION:
      return "en CDATA-sektion, der ikke lukkes";
    case XML_ERROR_UNBOUND_PREFIX:
      return "et ukendt navnerumspræfiks";
    case XML_ERROR_XML_DECL:
      return "en fejl i erklæringen";
    case XML_ERROR_AMPLIFICATION_LIMIT_BREACH:
      return "entiteter, der vokser for meget";
    default:
      return "en fejl";
  }
}

std::string Body(const files::Failure& f) {
  using files::Cause;
  // Used as it stands only where the cause counts fields or marks; the causes that limit a size
  // pass f.count to Mebibytes instead.
  const std::string count = std::to_string(f.count);
  switch (f.cause) {
    case Cause::Worded:
      return f.reason;
    case Cause::CannotOpen:
      return "kan ikke åbnes: " + Named(f, 0);
    case Cause::CannotRead:
      // The detail is optional for this cause, so the colon is written only when a text follows
      // it.
      return f.texts.empty() ? "kan ikke læses" : "kan ikke læses: " + Named(f, 0);
    case Cause::IsDirectory:
      return "er en mappe";
    case Cause::CannotCopy:
      // The order of the texts matters: the first completes "til", the second follows the colon as
      // the reason.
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
    case Cause::MarksTooLarge:
      return "mærkerne fylder mere end " + Mebibytes(f.count);
    case Cause::XmlTokenTooLong:
      return "et XML-mærke eller en kommentar på mere end " + Mebibytes(f.count);
    case Cause::NotXml:
      // For this cause the count is expat's error code, not an amount.
      return "ikke gyldig XML (" + XmlFault(f.count) + ")";
    case Cause::NotGpx:
      return "hverken CSV eller GPX: XML'ens rodelement er <" + Named(f, 0) + ">";
    case Cause::ColumnTwice:
      return "overskriften har kolonnen " + Named(f, 0) + " to gange (\"" + Named(f, 1) +
             "\" og \"" + Named(f, 2) + "\")";
    case Cause::NoChainColumn:
      return "overskriften har ingen kædekolonne (kæde eller chain)";
    case Cause::Stopped:
      return "læsningen blev afbrudt";
  }
  // Reached only by a cause that no case handles. With no default in the switch, a compiler that
  // warns about unhandled enumerators can point out a newly added Cause.
  return f.reason;
}

}  // namespace

std::string DanishReason(const files::Failure& failure) {
  return (failure.line > 0 ? "linje " + std::to_string(failure.line) + ": " : std::string()) +
         Body(failure);
}

}  // namespace skerrit
