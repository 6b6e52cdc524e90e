#include "ui/fix_dialog.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "engine/calculation.h"
#include "engine/chain.h"
#include "engine/decimal.h"
#include "engine/pattern.h"
#include "text/angle_text.h"
#include "text/field_rules.h"
#include "text/lane_reading.h"
#include "ui/data_exchange.h"
#include "ui/fix_status.h"

namespace skerrit {

// One row of the field tests. No `pattern` marks a position field tested with
// ValidatedPosition of `positionKind`; a pattern a reading of that pattern.
struct FieldTestRow {
  ControlId control;
  std::string CFixDlg::*member;
  int positionKind;
  std::optional<Pattern> pattern;
  std::string_view resetValue;
  std::string_view warning;
};

namespace {

// In tab order, which is also the order in which Calculate tests them.
const std::array<FieldTestRow, 5> kFieldTests = {{
    {ControlId::ApproxLat, &CFixDlg::m_approxLat, kLatitudeKind, std::nullopt, kLatitudeReset,
     kLatitudeWarning},
    {ControlId::ApproxLon, &CFixDlg::m_approxLon, kLongitudeKind, std::nullopt, kLongitudeReset,
     kLongitudeWarning},
    {ControlId::Red, &CFixDlg::m_red, 0, Pattern::Red, "", kRedWarning},
    {ControlId::Green, &CFixDlg::m_green, 0, Pattern::Green, "", kGreenWarning},
    {ControlId::Purple, &CFixDlg::m_purple, 0, Pattern::Purple, "", kPurpleWarning},
}};

// The test of a field, or none for a control that is not tested.
const FieldTestRow* FieldOf(ControlId control) {
  const auto found =
      std::find_if(kFieldTests.begin(), kFieldTests.end(),
                   [control](const FieldTestRow& field) { return field.control == control; });
  return found == kFieldTests.end() ? nullptr : &*found;
}

}  // namespace

CFixDlg::CFixDlg(DialogBinding& binding) : binding_(binding) {}

void CFixDlg::OnInitDialog() {
  binding_.ShowFields(*this);
}

void CFixDlg::OnKillFocusApproxLat() {
  OnKillFocus(ControlId::ApproxLat);
}
void CFixDlg::OnKillFocusApproxLon() {
  OnKillFocus(ControlId::ApproxLon);
}
void CFixDlg::OnKillFocusRed() {
  OnKillFocus(ControlId::Red);
}
void CFixDlg::OnKillFocusGreen() {
  OnKillFocus(ControlId::Green);
}
void CFixDlg::OnKillFocusPurple() {
  OnKillFocus(ControlId::Purple);
}

void CFixDlg::OnKillFocus(ControlId control) {
  const FieldTestRow* field = FieldOf(control);
  if (field == nullptr)
    return;
  binding_.ReadFields(*this);
  if (TestField(*field))
    binding_.ShowFields(*this);
}

// The member takes its standard form when the test accepts it; a refused
// member falls back to its reset value while the field keeps the typed text.
bool CFixDlg::TestField(const FieldTestRow& field) {
  std::string& text = this->*field.member;
  CheckedText checked = field.pattern ? NormalizedReading(text, *field.pattern)
                                      : ValidatedPosition(text, field.positionKind);
  if (checked.accepted) {
    text = std::move(checked.text);
    return true;
  }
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
  const std::optional<ChainId> chain = ChainFromName(m_chain);
  if (!chain)
    return;  // the chain list offers only the four chains

  CalculationRequest request;
  request.chain = *chain;
  request.red = m_red;
  request.green = m_green;
  request.purple = m_purple;
  request.position = GeoPosition{ParseAngleText(m_approxLat), ParseAngleText(m_approxLon)};
  const CalculationResult result = skerrit::Calculate(request);
  switch (result.outcome) {
    case CalculationOutcome::OneReading:
      binding_.Warn(kTwoReadingsWarning);
      binding_.Focus(ControlId::Red);
      return;
    case CalculationOutcome::ReadingsDisagree:
    case CalculationOutcome::NoFix:
    case CalculationOutcome::TwoCrossings:  // not with a position
      // The position shown, the button and the status line stay as they were.
      binding_.Warn(result.outcome == CalculationOutcome::ReadingsDisagree
                        ? kReadingsDisagreeWarning
                        : kNoFixWarning);
      m_pairName = PairName(*chain == Chain0A ? RedGreen : result.pair);
      if (*chain == Chain0A)
        m_purple.clear();
      binding_.ShowFields(*this);
      return;
    case CalculationOutcome::Fix:
      lastFix_ = LatticeSubject{*chain,          result.position, request.position,
                                result.position, result.ellipse,  std::nullopt};
      if (result.other)
        lastFix_->otherCrossing = result.other->position;
      m_fixLat = FormatAngleText(result.position.latMinutes);
      m_fixLon = FormatAngleText(result.position.lonMinutes);
      binding_.EnableWgs84(true);
      break;
    case CalculationOutcome::Readings:
      lastFix_.reset();
      m_red = result.red;
      m_green = result.green;
      m_fixLat.clear();
      m_fixLon.clear();
      break;
  }
  m_purple = result.purple;
  m_pairName = PairName(result.pair);

  uncertainty_ = result.ellipse ? UncertaintyText(*result.ellipse) : std::string();
  otherLat_.clear();
  otherLon_.clear();
  if (result.other) {
    otherLat_ = FormatAngleText(result.other->position.latMinutes);
    otherLon_ = FormatAngleText(result.other->position.lonMinutes);
    otherKm_ = result.other->distanceKm;
  }
  wgs84Shown_ = false;
  ComposeStatus();
  binding_.ShowFields(*this);
}

void CFixDlg::ComposeStatus() {
  m_status.clear();
  const auto add_line = [this](const std::string& line) {
    if (!m_status.empty())
      m_status += '\n';
    m_status += line;
  };
  if (!uncertainty_.empty())
    add_line(uncertainty_);
  if (!otherLat_.empty())
    add_line(OtherCrossingText(otherKm_, otherLat_, otherLon_));
  if (wgs84Shown_)
    add_line(kWgs84Status);
}

void CFixDlg::OnClear() {
  m_red.clear();
  m_green.clear();
  m_purple.clear();
  m_fixLat.clear();
  m_fixLon.clear();
  uncertainty_.clear();
  otherLat_.clear();
  otherLon_.clear();
  wgs84Shown_ = false;
  lastFix_.reset();
  ComposeStatus();
  binding_.EnableWgs84(false);
  binding_.ShowFields(*this);
}

// The other crossing moves with the fix, so that the two stay comparable.
void CFixDlg::OnWgs84() {
  if (!m_fixLat.empty() && !m_fixLon.empty()) {
    m_fixLat = ShiftedAngleText(m_fixLat, kWgs84LatShiftMinutes);
    m_fixLon = ShiftedAngleText(m_fixLon, kWgs84LonShiftMinutes);
    if (!otherLat_.empty()) {
      otherLat_ = ShiftedAngleText(otherLat_, kWgs84LatShiftMinutes);
      otherLon_ = ShiftedAngleText(otherLon_, kWgs84LonShiftMinutes);
    }
    wgs84Shown_ = true;
    ComposeStatus();
    binding_.EnableWgs84(false);
  }
  binding_.ShowFields(*this);
}

// The fix shown belongs to the chain it was computed on, whatever the list
// shows now.
std::optional<LatticeSubject> CFixDlg::OnLattice() {
  if (!binding_.ReadFields(*this))
    return std::nullopt;
  for (const FieldTestRow& field : kFieldTests) {
    if (!field.pattern && !TestField(field))
      return std::nullopt;
  }
  binding_.ShowFields(*this);
  const GeoPosition approximate{ParseAngleText(m_approxLat), ParseAngleText(m_approxLon)};
  if (lastFix_ && !m_fixLat.empty())
    return lastFix_;
  const std::optional<ChainId> chain = ChainFromName(m_chain);
  if (!chain)
    return std::nullopt;
  LatticeSubject subject;
  subject.chain = *chain;
  subject.centre = approximate;
  subject.approximate = approximate;
  return subject;
}

bool CFixDlg::OnOK() {
  return binding_.ReadFields(*this);
}

}  // namespace skerrit
