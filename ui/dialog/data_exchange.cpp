/*
 * Words the limit on a control's text, without decimals.
 */
#include "ui/dialog/data_exchange.h"

#include "text/decimal.h"

namespace skerrit {

std::string LimitMessage(int limit) {
  return "Please enter no more than " + FormatFixed(limit, 0) + " characters.";
}

}  // namespace skerrit
