#include "ui/fix_dialog.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>

#include "engine/calculation.h"
#include "engine/decimal.h"
#include "engine/lattice.h"
#include "engine/names.h"
#include "engine/reading_text.h"
#include "text/angle_text.h"
#include "text/field_rules.h"
#include "text/lane_reading.h"
#include "ui/data_exchange.h"

namespace skerrit {

// One row of the field tests. `pattern` 0 marks a position field tested with
// ValidatePositionText of `positionKind`; 1 to 3 a reading of that pattern.
struct FieldTestRow {
  ControlId control;
  std::string CFixDlg::*member;
  int positionKind;
  int pattern;
  std::string_view resetValue;
  std::string_view warning;
};

namespace {

// In tab order, which is also the order in which Calculate tests them.
const std::array<FieldTestRow, 5> kFieldTests = {{
    {ControlId::ApproxLat, &CFixDlg::m_approxLat, kLatitudeKind, 0, kLatitudeReset,
     kLatitudeWarning},
    {ControlId::ApproxLon, &CFixDlg::m_approxLon, kLongitudeKind, 0, kLongitudeReset,
     kLongitudeWarning},
    {ControlId::Red, &CFixDlg::m_red, 0, 1, "", kRedWarning},
    {ControlId::Green, &CFixDlg::m_green, 0, 2, "", kGreenWarning},
    {ControlId::Purple, &CFixDlg::m_purple, 0, 3, "", kPurpleWarning},
}};

const FieldTestRow& FieldOf(ControlId control) {
  return *std::find_if(kFieldTests.begin(), kFieldTests.end(),
                       [control](const FieldTestRow& field) { return field.control == control; });
}

// The text of a record field, also if the engine left it without a NUL.
std::string ReadingText(const char (&field)[kReadingSize]) {
  return std::string(field, strnlen(field, sizeof field));
}

}  // namespace

std::string LimitMessage(int limit) {
  return "Please enter no more than " + FormatFixed(limit, 0) + " characters.";
}

CFixDlg::CFixDlg(DialogBinding& binding) : binding_(binding) {}

void CFixDlg::OnInitDialog() {
  binding_.ShowFields(*this);
}

void CFixDlg::OnKillFocusApproxLat() {
  OnKillFocus(FieldOf(ControlId::ApproxLat));
}
void CFixDlg::OnKillFocusApproxLon() {
  OnKillFocus(FieldOf(ControlId::ApproxLon));
}
void CFixDlg::OnKillFocusRed() {
  OnKillFocus(FieldOf(ControlId::Red));
}
void CFixDlg::OnKillFocusGreen() {
  OnKillFocus(FieldOf(ControlId::Green));
}
void CFixDlg::OnKillFocusPurple() {
  OnKillFocus(FieldOf(ControlId::Purple));
}

void CFixDlg::OnKillFocus(const FieldTestRow& field) {
  binding_.ReadFields(*this);
  if (TestField(field))
    binding_.ShowFields(*this);
}

// The member takes its standard form when the test accepts it; a refused
// member falls back to its reset value while the field keeps the typed text.
bool CFixDlg::TestField(const FieldTestRow& field) {
  std::string& text = this->*field.member;
  int valid = 0;
  if (field.pattern == 0)
    text = ValidatePositionText(text, field.positionKind, valid);
  else
    text = NormalizeReading(text, field.pattern, valid);
  if (valid != 0)
    return true;
  text = field.resetValue;
  binding_.Warn(field.warning);
  binding_.Focus(field.control);
  return false;
}

void CFixDlg::OnCalculate() {
  binding_.ReadFields(*this);
  // From the keyboard no field has to lose the focus before Calculate, so the
  // texts are tested here too: the engine only ever sees accepted texts.
  for (const FieldTestRow& field : kFieldTests) {
    if (!TestField(field))
      return;
  }
  Calculate();
}

void CFixDlg::Calculate() {
  const bool red = !m_red.empty();
  const bool green = !m_green.empty();
  const bool purple = !m_purple.empty();
  const bool fix = red || green || purple;
  const std::optional<PatternPair> pair = PairForReadings(red, green, purple);
  if (fix && !pair) {
    binding_.Warn(kTwoReadingsWarning);
    binding_.Focus(ControlId::Red);
    return;
  }
  const std::optional<ChainId> chain = ChainFromName(m_chain);
  if (!chain)
    return;  // the chain list offers only the four chains

  FixRecord record;
  record.chain = *chain;
  record.latMinutes = ParseAngleText(m_approxLat);
  record.lonMinutes = ParseAngleText(m_approxLon);
  if (fix) {
    StoreReadingText(m_red, record.redReading);
    StoreReadingText(m_green, record.greenReading);
    StoreReadingText(m_purple, record.purpleReading);
    record.pair = *pair;
    if (SolveFix(record) != 0) {
      m_fixLat = FormatAngleText(record.latMinutes);
      m_fixLon = FormatAngleText(record.lonMinutes);
      binding_.EnableWgs84(true);
    } else {
      binding_.Warn(kNoFixWarning);
    }
  } else {
    ComputeReadings(record);
    m_red = ReadingText(record.redReading);
    m_green = ReadingText(record.greenReading);
    m_purple = ReadingText(record.purpleReading);
    m_fixLat.clear();
    m_fixLon.clear();
  }

  if (record.chain == Chain0A) {
    m_pairName = PairName(RedGreen);
    m_purple.clear();
  } else {
    m_pairName = PairName(record.pair);
  }
  binding_.ShowFields(*this);
}

void CFixDlg::OnClear() {
  m_red.clear();
  m_green.clear();
  m_purple.clear();
  m_fixLat.clear();
  m_fixLon.clear();
  binding_.EnableWgs84(false);
  binding_.ShowFields(*this);
}

void CFixDlg::OnWgs84() {
  if (!m_fixLat.empty() && !m_fixLon.empty()) {
    m_fixLat = ShiftedAngleText(m_fixLat, kWgs84LatShiftMinutes);
    m_fixLon = ShiftedAngleText(m_fixLon, kWgs84LonShiftMinutes);
    binding_.EnableWgs84(false);
  }
  binding_.ShowFields(*this);
}

bool CFixDlg::OnOK() {
  return binding_.ReadFields(*this);
}

}  // namespace skerrit
