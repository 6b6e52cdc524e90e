// Limits what the user types or pastes into a line edit to a number of
// characters. Unlike QLineEdit::setMaxLength it leaves setText alone, so the
// program may still show a longer text, which a later read then refuses.
#pragma once

#include <QValidator>

namespace skerrit {

class MaxLengthValidator : public QValidator {
 public:
  MaxLengthValidator(int limit, QObject* parent) : QValidator(parent), limit_(limit) {}

  State validate(QString& input, int& position) const override;

 private:
  int limit_;  // characters
};

}  // namespace skerrit
