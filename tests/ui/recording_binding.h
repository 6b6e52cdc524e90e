// A binding without a window: its controls are strings, and it records every
// operation the controller asks of it. It measures a text against its limit
// as the window does, in characters (code points), not in bytes of UTF-8.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "ui/dialog/data_exchange.h"
#include "ui/dialog/dialog_binding.h"
#include "ui/dialog/fix_dialog.h"

namespace skerrit::testing {

class RecordingBinding : public DialogBinding {
 public:
  RecordingBinding() {
    CFixDlg initial(*this);
    for (const ExchangeRow& row : kExchangeRows)
      controls[row.control] = initial.*row.member;
  }

  bool ReadFields(CFixDlg& dialog) override {
    log.push_back("read");
    for (const ExchangeRow& row : kExchangeRows) {
      const std::string& text = controls[row.control];
      dialog.*row.member = text;
      if (CodePoints(text) > row.limit) {
        log.push_back("warn " + LimitMessage(row.limit));
        log.push_back("focus " + std::to_string(static_cast<int>(row.control)));
        return false;
      }
    }
    return true;
  }

  void ShowFields(const CFixDlg& dialog) override {
    log.push_back("show");
    for (const ExchangeRow& row : kExchangeRows)
      controls[row.control] = dialog.*row.member;
  }

  void Warn(std::string_view text) override { log.push_back("warn " + std::string(text)); }

  // Answers with the next of `answers`, Nej when none is left.
  bool Ask(std::string_view text) override {
    log.push_back("ask " + std::string(text));
    if (answers.empty())
      return false;
    const bool yes = answers.front();
    answers.erase(answers.begin());
    return yes;
  }

  void Focus(ControlId control) override {
    log.push_back("focus " + std::to_string(static_cast<int>(control)));
  }

  void EnableWgs84(bool on) override {
    wgs84Enabled = on;
    log.push_back(on ? "wgs84 on" : "wgs84 off");
  }

  // Every byte of UTF-8 but the continuation bytes (10xxxxxx) begins a code point.
  static int CodePoints(const std::string& text) {
    int count = 0;
    for (const char c : text) {
      if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
        ++count;
    }
    return count;
  }

  std::map<ControlId, std::string> controls;
  std::vector<std::string> log;
  std::vector<bool> answers;  // to the questions asked, Ja true
  bool wgs84Enabled = false;  // disabled when the window opens
};

}  // namespace skerrit::testing
