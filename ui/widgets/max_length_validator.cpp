/*
 * Refuses edits past the limit, counting a surrogate pair as one character.
 */
#include "ui/widgets/max_length_validator.h"

namespace skerrit {

QValidator::State MaxLengthValidator::validate(QString& input, int& /*position*/) const {
  return input.toUcs4().size() > limit_ ? Invalid : Acceptable;
}

}  // namespace skerrit
