/*
 * Cuts the text of an address into host and port, tests the two parts, and writes an address back
 * as text. ReadGpsdAddress does the cutting; PortOf and IsHostText judge the pieces, and an
 * address comes out only when both pass.
 */
#include "gps/gpsd_address.h"

namespace skerrit::gps {
namespace {

constexpr long kHighestPort = 65535;

std::optional<std::uint16_t> PortOf(std::string_view text) {
  if (text.empty())
    return kDefaultGpsdPort;
  // Five digits are enough for 65535, and the limit keeps the sum well within a long: "00080"
  // reads as 80, "000080" is refused.
  if (text.size() > 5)
    return std::nullopt;
  long port = 0;
  for (const char c : text) {
    if (c < '0' || c > '9')
      return std::nullopt;
    port = port * 10 + (c - '0');
  }
  if (port < 1 || port > kHighestPort)
    return std::nullopt;
  return static_cast<std::uint16_t>(port);
}

bool IsHostText(std::string_view host) {
  for (const char c : host)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F || c == '[' || c == ']' || c == '/')
      return false;
  return true;
}

}  // namespace

std::optional<GpsdAddress> ReadGpsdAddress(std::string_view text) {
  std::string_view host = text, port;
  if (!text.empty() && text.front() == '[') {
    const auto close = text.find(']');
    if (close == std::string_view::npos)
      return std::nullopt;
    host = text.substr(1, close - 1);
    const std::string_view rest = text.substr(close + 1);
    if (!rest.empty() && rest.front() != ':')
      return std::nullopt;
    port = rest.empty() ? rest : rest.substr(1);
  } else if (const auto colon = text.find(':');
             colon != std::string_view::npos &&
             text.find(':', colon + 1) == std::string_view::npos) {
    // Only a single colon parts host from port: "boat:2948" gives "boat" and 2948, while "::1" has
    // more than one and stays whole, with the default port.
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
  const auto portNumber = PortOf(port);
  if (!portNumber || !IsHostText(host))
    return std::nullopt;
  GpsdAddress address;
  if (!host.empty())
    address.host = host;
  address.port = *portNumber;
  return address;
}

std::string GpsdAddressText(const GpsdAddress& address) {
  // Only an IPv6 host holds a colon; without brackets its last group would look like the port.
  const bool v6 = address.host.find(':') != std::string::npos;
  return (v6 ? "[" + address.host + "]" : address.host) + ":" + std::to_string(address.port);
}

}  // namespace skerrit::gps
