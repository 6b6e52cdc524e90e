// The README's fix "Vrag" on "7B" as the lattice picture shows it, with its
// ellipse, for the picture's benchmarks. Minutes of arc, metres.
#pragma once

#include "ui/dialog/lattice_subject.h"

namespace skerrit {

inline LatticeSubject Vrag() {
  LatticeSubject subject;
  subject.chain = Chain7B;
  subject.centre = {55 * 60 + 40.0, 10 * 60 + 50.0};
  subject.fix = subject.centre;
  subject.approximate = GeoPosition{55 * 60 + 45.0, 10 * 60 + 45.0};
  subject.ellipse = ErrorEllipse{125.0, 52.0, 58.0, 58.0};
  return subject;
}

}  // namespace skerrit
