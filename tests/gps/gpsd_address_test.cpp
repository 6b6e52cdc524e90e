// gpsd's address as the command lines take it, HOST[:PORT].
#include "gps/gpsd_address.h"

#include <gtest/gtest.h>

#include <string>

namespace skerrit::gps {
namespace {

TEST(GpsdAddress, ReadsHostAndPort) {
  struct Case {
    const char* text;
    const char* host;
    int port;
  };
  // Host and port default separately: ":3000" keeps the default host, "wheelhouse:" the default
  // port, and an empty text both. A bare "::1" is all host; brackets are what let an IPv6 address
  // carry a port.
  const Case cases[] = {
      {"", "127.0.0.1", 2947},
      {"boat.local", "boat.local", 2947},
      {"192.168.1.20:2948", "192.168.1.20", 2948},
      {":3000", "127.0.0.1", 3000},
      {"wheelhouse:", "wheelhouse", 2947},
      {"[::1]", "::1", 2947},
      {"[fe80::1%eth0]:2949", "fe80::1%eth0", 2949},
      {"::1", "::1", 2947},
      {"host:65535", "host", 65535},
  };
  for (const Case& c : cases) {
    const auto address = ReadGpsdAddress(c.text);
    ASSERT_TRUE(address) << c.text;
    EXPECT_EQ(address->host, c.host) << c.text;
    EXPECT_EQ(address->port, c.port) << c.text;
    EXPECT_EQ(ReadGpsdAddress(GpsdAddressText(*address))->host, c.host) << c.text;
  }
  EXPECT_EQ(GpsdAddressText({"::1", 2947}), "[::1]:2947");
}

TEST(GpsdAddress, RefusesWhatIsNoAddress) {
  // 65536 is one past the highest port, and 99999999999 is also too large for a 32-bit int. A sign
  // or a blank before the digits is refused, even where the number itself would be in range.
  for (const char* text :
       {"host:0", "host:65536", "host:99999999999", "host:29a7", "host:-1", "host: 2947", "bo at",
        "[::1", "[::1]2947", "[::1]:x", "a\tb", "host:+2947"})
    EXPECT_FALSE(ReadGpsdAddress(text)) << text;
}

}  // namespace
}  // namespace skerrit::gps
