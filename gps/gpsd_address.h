// Where gpsd listens: a host (a name, an IPv4 address or an IPv6 address)
// and a TCP port, 1 to 65535; gpsd's own default 127.0.0.1:2947.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace skerrit::gps {

inline constexpr std::string_view kDefaultGpsdHost = "127.0.0.1";
inline constexpr std::uint16_t kDefaultGpsdPort = 2947;

struct GpsdAddress {
  std::string host{kDefaultGpsdHost};
  std::uint16_t port = kDefaultGpsdPort;
};

// `text` read as HOST, HOST:PORT, [IPV6] or [IPV6]:PORT; an IPv6 address
// without brackets is a host alone ("::1"). An empty host or port is the
// default's. Absent for a port that is not 1 to 65535 in digits, a blank or
// control character, or brackets that do not close.
std::optional<GpsdAddress> ReadGpsdAddress(std::string_view text);

// `address` as ReadGpsdAddress reads it, an IPv6 host in brackets.
std::string GpsdAddressText(const GpsdAddress& address);

}  // namespace skerrit::gps
