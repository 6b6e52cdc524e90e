// Which member of the dialog each control shows, in the order in which a read
// or a show goes through them, and the most characters each may hold.
#pragma once

#include <array>
#include <string>

#include "ui/dialog/dialog_binding.h"
#include "ui/dialog/fix_dialog.h"

namespace skerrit {

struct ExchangeRow {
  ControlId control;
  std::string CFixDlg::*member;
  int limit;  // characters
};

inline constexpr std::array<ExchangeRow, 9> kExchangeRows = {{
    {ControlId::Chain, &CFixDlg::m_chain, 4},
    {ControlId::ApproxLat, &CFixDlg::m_approxLat, 9},
    {ControlId::ApproxLon, &CFixDlg::m_approxLon, 9},
    {ControlId::Green, &CFixDlg::m_green, 9},
    {ControlId::Purple, &CFixDlg::m_purple, 9},
    {ControlId::Red, &CFixDlg::m_red, 9},
    {ControlId::PairName, &CFixDlg::m_pairName, 12},
    {ControlId::FixLat, &CFixDlg::m_fixLat, 9},
    {ControlId::FixLon, &CFixDlg::m_fixLon, 9},
}};

// "Please enter no more than 9 characters." for a limit of 9.
std::string LimitMessage(int limit);

}  // namespace skerrit
