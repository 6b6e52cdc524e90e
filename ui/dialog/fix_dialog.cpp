#include "ui/dialog/fix_dialog.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "datum/fixed_shift.h"
#include "engine/calculation.h"
#include "engine/chain.h"
#include "engine/pattern.h"
#include "engine/position.h"
#include "engine/prepared_chain.h"
#include "gps/gps_position.h"
#include "marks/row_calculation.h"
#include "text/angle_text.h"
#include "text/correction_text.h"
#include "text/decimal.h"
#include "text/field_rules.h"
#include "text/pattern_words.h"
#include "text/reading_text.h"
#include "text/slip_text.h"
#include "text/way_text.h"
#include "ui/dialog/data_exchange.h"
#include "ui/dialog/fix_status.h"

namespace skerrit {

// One row of the field tests: the control, the member that holds its text,
// the field whose rule tests it and what a refused text falls back to.
struct FieldTestRow {
  ControlId control;
  std::string CFixDlg::*member;
  Field field;
  std::optional<Pattern> pattern;  // a reading field's pattern
  std::string_view resetValue;
};

namespace {

// Between the uncertainty and the notes after it on the status line.
constexpr std::string_view kNoteJoint = ", ";

// In tab order, which is also the order in which Calculate tests them.
constexpr std::array<FieldTestRow, 5> kFieldTests = {{
    {ControlId::ApproxLat, &CFixDlg::m_approxLat, Field::Latitude, std::nullopt, kLatitudeReset},
    {ControlId::ApproxLon, &CFixDlg::m_approxLon, Field::Longitude, std::nullopt, kLongitudeReset},
    {ControlId::Red, &CFixDlg::m_red, Field::Red, Pattern::Red, ""},
    {ControlId::Green, &CFixDlg::m_green, Field::Green, Pattern::Green, ""},
    {ControlId::Purple, &CFixDlg::m_purple, Field::Purple, Pattern::Purple, ""},
}};
static_assert(kFieldTests[0].field == kFieldsInTabOrder[0] &&
              kFieldTests[1].field == kFieldsInTabOrder[1] &&
              kFieldTests[2].field == kFieldsInTabOrder[2] &&
              kFieldTests[3].field == kFieldsInTabOrder[3] &&
              kFieldTests[4].field == kFieldsInTabOrder[4]);

// The test of a field, or none for a control that is not tested.
const FieldTestRow* FieldOf(ControlId control) {
  const auto found =
      std::find_if(kFieldTests.begin(), kFieldTests.end(),
                   [control](const FieldTestRow& field) { return field.control == control; });
  return found == kFieldTests.end() ? nullptr : &*found;
}

// The test of the reading field of `pattern`.
const FieldTestRow& ReadingField(Pattern pattern) {
  return *std::find_if(kFieldTests.begin(), kFieldTests.end(),
                       [pattern](const FieldTestRow& field) { return field.pattern == pattern; });
}

// The warning of a calculation that found no position.
std::string NoPositionWarning(const CalculationResult& result) {
  if (result.outcome == CalculationOutcome::OutsideCoverage)
    return std::string(kOutsideCoverageWarning);
  return std::string(result.outcome == CalculationOutcome::ReadingsDisagree
                         ? kReadingsDisagreeWarning
                         : kNoFixWarning);
}

// How good the position is, with the notes on its crossing and coverage and
// the readings not written after it: "Usikkerhed ±125 m (95 %), skæring 58°,
// svag skæring"; empty without an ellipse.
std::string UncertaintyWithNotes(const std::optional<ErrorEllipse>& ellipse,
                                 const marks::PositionNotes& notes) {
  if (!ellipse)
    return std::string();
  std::string text = UncertaintyText(*ellipse, notes.uncorrected);
  for (const auto& [noted, note] : {std::pair{notes.weakCrossing, kWeakCrossingText},
                                    std::pair{notes.outsideCoverage, kOutsideCoverageText}}) {
    if (noted) {
      text += kNoteJoint;
      text += note;
    }
  }
  for (const ReadingBeforeStart& reading : notes.beforeStart) {
    text += kNoteJoint;
    text += BeforeStartText(reading);
  }
  return text;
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
  // While following, the position and the readings are the boat's, not typed.
  if (following_)
    return;
  binding_.ReadFields(*this);
  if (TestField(*field))
    binding_.ShowFields(*this);
}

// The member takes its standard form when the test accepts it; a refused
// member falls back to its reset value while the field keeps the typed text.
bool CFixDlg::TestField(const FieldTestRow& field) {
  std::string& text = this->*field.member;
  CheckedPosition checked = CheckedField(field.field, text);
  if (checked.checked.accepted) {
    text = std::move(checked.checked.text);
    return true;
  }
  Refuse(field);
  return false;
}

void CFixDlg::Refuse(const FieldTestRow& field) {
  this->*field.member = field.resetValue;
  binding_.Warn(FieldWarning(field.field));
  binding_.Focus(field.control);
}

void CFixDlg::OnCalculate() {
  pictureAfter_.reset();
  binding_.ReadFields(*this);
  // From the keyboard no field has to lose the focus before Calculate, so the
  // texts are tested here too: the engine only ever sees accepted texts.
  FieldTexts texts;
  for (const FieldTestRow& field : kFieldTests)
    TextOf(texts, field.field) = this->*field.member;
  const TestedFields tested = TestFields(texts, true);
  for (const FieldTestRow& field : kFieldTests) {
    if (field.field == tested.refused) {
      Refuse(field);
      return;
    }
    this->*field.member = std::move(TextOf(texts, field.field));
  }
  Calculate();
}

void CFixDlg::Calculate() {
  const std::optional<ChainId> chain = ChainFromName(m_chain);
  if (!chain)
    return;  // the chain list offers only the four chains

  CalculationRequest request = RequestOfFields(*chain);
  marks::RowCalculation row = marks::CalculateRow(request);
  const bool corrected = OfferCorrection(request, row);
  const CalculationResult& result = row.result;
  switch (result.outcome) {
    case CalculationOutcome::OneReading:
      binding_.Warn(kTwoReadingsWarning);
      binding_.Focus(ControlId::Red);
      return;
    case CalculationOutcome::ReadingsDisagree:
    case CalculationOutcome::NoFix:
    case CalculationOutcome::OutsideCoverage:
    case CalculationOutcome::TwoCrossings:  // not with a position
      ShowNoPosition(*chain, result);
      return;
    case CalculationOutcome::Fix:
      KeepFix(*chain, request.position, result);
      break;
    case CalculationOutcome::Readings:
      KeepReadings(*chain, result);
      break;
  }
  shownResult_ = true;
  ShowReadings(result, corrected);
  DescribeResult(*chain, row, corrected);
  failure_.clear();
  wgs84Shown_ = false;
  ComposeStatus();
  binding_.ShowFields(*this);
}

CalculationRequest CFixDlg::RequestOfFields(ChainId chain) const {
  CalculationRequest request;
  request.readings = {chain, ReadingLanes(m_red, Pattern::Red),
                      ReadingLanes(m_green, Pattern::Green),
                      ReadingLanes(m_purple, Pattern::Purple)};
  request.position = GeoPosition{ParseAngleText(m_approxLat), ParseAngleText(m_approxLon)};
  if (fixedErrors_.Any())
    request.calibration = &fixedErrors_.Current();
  return request;
}

// The position shown and the button stay as they were; the status line says
// that this calculation failed, not how good the one before was.
void CFixDlg::ShowNoPosition(ChainId chain, const CalculationResult& result) {
  failure_ = NoPositionWarning(result);
  binding_.Warn(failure_);
  m_pairName = PairName(chain == Chain0A ? RedGreen : result.pair);
  if (chain == Chain0A)
    m_purple.clear();
  ComposeStatus();
  binding_.ShowFields(*this);
}

void CFixDlg::KeepFix(ChainId chain, const std::optional<GeoPosition>& approximate,
                      const CalculationResult& result) {
  lastFix_.emplace();
  lastFix_->chain = chain;
  lastFix_->centre = result.position;
  lastFix_->approximate = approximate;
  lastFix_->fix = result.position;
  lastFix_->ellipse = result.ellipse;
  if (result.other)
    lastFix_->otherCrossing = result.other->position;
  lastReadings_.reset();
  pictureAfter_ = lastFix_;
  m_fixLat = FormatAngleText(result.position.latMinutes);
  m_fixLon = FormatAngleText(result.position.lonMinutes);
  binding_.EnableWgs84(true);
}

void CFixDlg::KeepReadings(ChainId chain, const CalculationResult& result) {
  lastFix_.reset();
  lastReadings_.emplace();
  lastReadings_->chain = chain;
  lastReadings_->centre = result.position;
  lastReadings_->readingsAt = result.position;
  pictureAfter_ = lastReadings_;
  m_red = ReadingText(result.readings.red, Pattern::Red);
  m_green = ReadingText(result.readings.green, Pattern::Green);
  m_fixLat.clear();
  m_fixLon.clear();
}

// The purple reading and the pair of a result, and the reading that a kept
// correction changed.
void CFixDlg::ShowReadings(const CalculationResult& result, bool corrected) {
  // A fix keeps the purple reading as typed, but none on "0A"; a position's
  // is the one computed.
  if (result.outcome == CalculationOutcome::Readings)
    m_purple = ReadingText(result.readings.purple, Pattern::Purple);
  else if (!HasPurplePattern(result.readings.chain))
    m_purple.clear();
  m_pairName = PairName(result.pair);
  if (corrected) {
    const ReadingSlip& slip = result.slips.front();
    this->*ReadingField(slip.pattern).member = CorrectedReadingText(slip);
  }
}

// The status line's parts of a result, in the dialog's words.
void CFixDlg::DescribeResult(ChainId chain, const marks::RowCalculation& row, bool corrected) {
  const CalculationResult& result = row.result;
  calibrated_ = result.correction
                    ? CorrectedStatusText(*result.correction, row.corrected.red,
                                          row.corrected.green, row.corrected.purple,
                                          KrigingCorrects(fixedErrors_.Current(), chain))
                    : std::string();
  uncertainty_ = UncertaintyWithNotes(result.ellipse, row.notes);
  correction_.clear();
  if (corrected)
    correction_ = CorrectedText(result.slips.front());
  else if (!result.alternatives.empty())
    correction_ = AlternativesText(result.alternatives);  // as typed; others fit about as well
  farFix_ = row.notes.farFixKm ? FarFixText(*row.notes.farFixKm) : std::string();
  otherLat_.clear();
  otherLon_.clear();
  if (result.other) {
    otherLat_ = FormatAngleText(result.other->position.latMinutes);
    otherLon_ = FormatAngleText(result.other->position.lonMinutes);
    otherKm_ = result.other->distanceKm;
  }
}

// A fix whose readings agree only with one of them changed asks whether the
// change is right: Ja keeps the corrected fix (its reading goes into the
// field), Nej computes the readings as typed. True when the result is the
// corrected one.
bool CFixDlg::OfferCorrection(CalculationRequest& request, marks::RowCalculation& row) {
  if (!row.result.corrected || row.result.slips.empty())
    return false;
  const ReadingSlip& slip = row.result.slips.front();
  if (binding_.Ask(SlipQuestion(slip, row.result.typedResidualLanes, row.result.alternatives)))
    return true;
  request.seekSlips = false;
  row = marks::CalculateRow(request);
  return false;
}

void CFixDlg::SetNotice(std::string notice) {
  notice_ = std::move(notice);
  ComposeStatus();
}

// In a fixed order, one part a line; the parts beyond the last line share it.
// After a failure the parts of the result before are not shown: they are not
// this calculation's.
void CFixDlg::ComposeStatus() {
  std::vector<std::string> parts;
  if (!notice_.empty())
    parts.push_back(notice_);
  if (following_) {
    parts.push_back(gpsStatus_);
    if (current_) {
      for (const std::string& part : {uncertainty_, calibrated_, wayWords_})
        if (!part.empty())
          parts.push_back(part);
    }
  } else if (!failure_.empty()) {
    parts.push_back(failure_);
    if (!m_fixLat.empty())
      parts.push_back(kPreviousFixStatus);
  } else {
    for (const std::string& part : {uncertainty_, calibrated_, correction_, farFix_})
      if (!part.empty())
        parts.push_back(part);
    if (!otherLat_.empty())
      parts.push_back(OtherCrossingText(otherKm_, otherLat_, otherLon_));
  }
  if (wgs84Shown_)
    parts.push_back(kWgs84Status);
  m_status.clear();
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0)
      m_status += i < static_cast<std::size_t>(kStatusLinesMost) ? "\n" : ". ";
    m_status += parts[i];
  }
}

void CFixDlg::OnClear() {
  m_red.clear();
  m_green.clear();
  m_purple.clear();
  m_fixLat.clear();
  m_fixLon.clear();
  uncertainty_.clear();
  calibrated_.clear();
  correction_.clear();
  farFix_.clear();
  otherLat_.clear();
  otherLon_.clear();
  failure_.clear();
  wgs84Shown_ = false;
  lastFix_.reset();
  lastReadings_.reset();
  pictureAfter_.reset();
  if (const std::optional<ChainId> chain = ChainFromName(m_chain)) {
    const GeoPosition approximate{ParseAngleText(m_approxLat), ParseAngleText(m_approxLon)};
    pictureAfter_.emplace();
    pictureAfter_->chain = *chain;
    pictureAfter_->centre = approximate;
    pictureAfter_->approximate = approximate;
  }
  shownResult_ = false;
  ComposeStatus();
  binding_.EnableWgs84(false);
  binding_.ShowFields(*this);
}

void CFixDlg::OnPutFields(const InputTexts& texts) {
  m_chain = texts.chain;
  m_approxLat = texts.approxLat;
  m_approxLon = texts.approxLon;
  OnClear();
  m_red = texts.red;
  m_green = texts.green;
  m_purple = texts.purple;
  binding_.ShowFields(*this);
}

// The other crossing moves with the fix, so that the two stay comparable.
void CFixDlg::OnWgs84() {
  if (!m_fixLat.empty() && !m_fixLon.empty()) {
    m_fixLat = datum::FixedShiftedLatText(m_fixLat, datum::ShiftWay::ToWgs84);
    m_fixLon = datum::FixedShiftedLonText(m_fixLon, datum::ShiftWay::ToWgs84);
    if (!otherLat_.empty()) {
      otherLat_ = datum::FixedShiftedLatText(otherLat_, datum::ShiftWay::ToWgs84);
      otherLon_ = datum::FixedShiftedLonText(otherLon_, datum::ShiftWay::ToWgs84);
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
  // The readings shown are still those of the position typed.
  if (lastReadings_ && lastReadings_->centre.latMinutes == approximate.latMinutes &&
      lastReadings_->centre.lonMinutes == approximate.lonMinutes)
    return lastReadings_;
  const std::optional<ChainId> chain = ChainFromName(m_chain);
  if (!chain)
    return std::nullopt;
  LatticeSubject subject;
  subject.chain = *chain;
  subject.centre = approximate;
  subject.approximate = approximate;
  return subject;
}

void CFixDlg::OnFollowGps(bool on, std::int64_t nowMs) {
  if (on == following_)
    return;
  following_ = on;
  if (on) {
    // The chain of the list, which no field's test has read yet.
    binding_.ReadFields(*this);
    follow_.Start(nowMs);
    failure_.clear();
    wgs84Shown_ = false;
    binding_.EnableWgs84(false);
    UpdateFollowState(nowMs, true);
  } else {
    // The last position stays as typed; the readings are that position's.
    boat_.reset();
    way_.reset();
    wayWords_.clear();
    ComposeStatus();
  }
  binding_.ShowFields(*this);
}

void CFixDlg::OnGpsReport(const gps::GpsReport& report, std::int64_t nowMs) {
  if (!following_)
    return;
  const std::optional<gps::GpsReport> shown = follow_.Report(report, nowMs);
  if (shown && shown->HasPosition())
    ShowBoat(*shown);
  UpdateFollowState(nowMs, shown.has_value());
}

void CFixDlg::OnGpsLink(gps::GpsLink link, std::int64_t nowMs) {
  if (!following_)
    return;
  follow_.Link(link);
  UpdateFollowState(nowMs, false);
}

void CFixDlg::OnGpsTick(std::int64_t nowMs) {
  if (!following_)
    return;
  const std::optional<gps::GpsReport> shown = follow_.Due(nowMs);
  if (shown && shown->HasPosition())
    ShowBoat(*shown);
  UpdateFollowState(nowMs, shown.has_value());
}

void CFixDlg::OnChainChosen(std::int64_t nowMs) {
  if (!following_ || !binding_.ReadFields(*this))
    return;
  if (follow_.Shown() && follow_.Shown()->HasPosition())
    ShowBoat(*follow_.Shown());
  UpdateFollowState(nowMs, true);
}

// The readings of the boat's position as those of a typed one, with the
// dialog's correction; the last fix stays, a target of the way.
void CFixDlg::ShowBoat(const gps::GpsReport& report) {
  const GeoPosition position = *gps::ChainDatumPosition(report);
  boat_ = BoatShown{position, report.courseDegrees, report.speedMps, false};
  m_approxLat = FormatAngleText(position.latMinutes);
  m_approxLon = FormatAngleText(position.lonMinutes);
  m_fixLat.clear();
  m_fixLon.clear();
  const std::optional<ChainId> chain = ChainFromName(m_chain);
  outsideCoverage_ = true;
  if (!chain || !InAreaOfPositions(position.latMinutes, position.lonMinutes))
    return;
  // The readings of the position as the fields show it, to the thousandth of
  // a minute (under 2 m): those that typing it gives.
  CalculationRequest request;
  request.readings.chain = *chain;
  request.position = GeoPosition{ParseAngleText(m_approxLat), ParseAngleText(m_approxLon)};
  if (fixedErrors_.Any())
    request.calibration = &fixedErrors_.Current();
  const marks::RowCalculation row = marks::CalculateRow(request);
  if (row.result.outcome != CalculationOutcome::Readings)
    return;
  const CalculationResult& result = row.result;
  outsideCoverage_ = result.outsideCoverage;
  lastReadings_.emplace();
  lastReadings_->chain = *chain;
  lastReadings_->centre = *request.position;
  lastReadings_->readingsAt = *request.position;
  m_red = ReadingText(result.readings.red, Pattern::Red);
  m_green = ReadingText(result.readings.green, Pattern::Green);
  ShowReadings(result, false);
  DescribeResult(*chain, row, false);
  shownResult_ = true;
}

void CFixDlg::UpdateFollowState(std::int64_t nowMs, bool shownNew) {
  GpsStatus status = follow_.Status(nowMs);
  if (status.state == GpsState::Fix && outsideCoverage_)
    status.state = GpsState::OutsideCoverage;
  const bool current = IsCurrentFix(status.state);
  const std::string words = GpsStatusText(status);
  if (boat_)
    boat_->current = current;
  const bool changed = status.state != state_ || current != current_ || words != gpsStatus_;
  state_ = status.state;
  current_ = current;
  gpsStatus_ = words;
  UpdateWay();
  ComposeStatus();
  // Silence and the link change between reports: the window is told then too.
  if (changed || shownNew)
    binding_.ShowFields(*this);
}

void CFixDlg::UpdateWay() {
  way_.reset();
  wayWords_.clear();
  const std::optional<ChainId> chain = ChainFromName(m_chain);
  if (!boat_ || !target_ || !chain || !current_)
    return;
  way_ = WayBetween(*PreparedChainOf(*chain), boat_->position, target_->position,
                    fixedErrors_.Any() ? &fixedErrors_.Current() : nullptr);
  wayWords_ = WayText(target_->name, *way_);
}

void CFixDlg::OnSailToFix() {
  if (lastFix_ && lastFix_->fix)
    OnSailTo(SailTarget{"fixet", *lastFix_->fix});
}

void CFixDlg::OnSailTo(std::optional<SailTarget> target) {
  target_ = std::move(target);
  UpdateWay();
  ComposeStatus();
  binding_.ShowFields(*this);
}

bool CFixDlg::OnOK() {
  return binding_.ReadFields(*this);
}

}  // namespace skerrit
