// The GPS's state in the status line's Danish, with a decimal comma.
#include "text/gps_status_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>

namespace skerrit {
namespace {

TEST(GpsStatusText, SaysEachState) {
  struct Case {
    GpsStatus status;
    std::string text;
  };
  const Case cases[] = {
      {{GpsState::Fix, 3, 9, 0.92}, "GPS: 3D-fix, 9 satellitter, HDOP 0,9"},
      {{GpsState::Fix, 2, 1, 12.36}, "GPS: 2D-fix, 1 satellit, HDOP 12,4"},
      {{GpsState::Fix, 3, 0, std::nullopt}, "GPS: 3D-fix, 0 satellitter"},
      {{GpsState::Fix, 3, std::nullopt, 1.0}, "GPS: 3D-fix, HDOP 1,0"},
      {{GpsState::Fix, 3, std::nullopt, std::nullopt}, "GPS: 3D-fix"},
      {{GpsState::NoFix, 3, 9, 0.9}, "GPS: ingen fix"},
      {{GpsState::Silent, 3, 9, 0.9}, "GPS: ingen melding i 3 s"},
      {{GpsState::NotAnswering, 3, {}, {}}, "GPS: gpsd svarer ikke – forbinder igen"},
      {{GpsState::OutsideCoverage, 3, 9, 0.9}, "GPS: uden for kædens dækning"},
      {{GpsState::Connecting, 3, {}, {}}, "GPS: forbinder til gpsd"},
  };
  // The process's locale writes a decimal comma of its own or none at all:
  // the words are the same under both.
  for (const char* locale : {"C", "da_DK.UTF-8"}) {
    std::setlocale(LC_ALL, locale);
    for (const Case& c : cases)
      EXPECT_EQ(GpsStatusText(c.status), c.text) << locale;
  }
  std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace skerrit
