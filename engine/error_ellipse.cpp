#include "engine/error_ellipse.h"

#include <cmath>

#include "engine/prepared_chain.h"
#include "engine/surface_point.h"
#include "engine/units.h"

namespace skerrit {
namespace {

struct Gradient {
  double east;   // lanes per metre east
  double north;  // lanes per metre north
};

}  // namespace

std::optional<ErrorEllipse> FixErrorEllipse(ChainId chain, PatternPair pair, double latMinutes,
                                            double lonMinutes, double laneSigma) {
  const PreparedChain* const prepared = PreparedChainOf(chain);
  if (!prepared || !IsFixPair(pair))
    return std::nullopt;
  const detail::SurfacePoint position =
      detail::PrepareSurfacePoint(MinutesToRadians(latMinutes), MinutesToRadians(lonMinutes));
  const double a0 = detail::SectionAzimuth(position, prepared->Master());
  const auto gradient = [&](Pattern pattern) {
    const double ak = detail::SectionAzimuth(position, prepared->SlaveOf(pattern));
    const double wavelength = prepared->WavelengthOf(pattern);
    return Gradient{(std::sin(ak) - std::sin(a0)) / wavelength,
                    (std::cos(ak) - std::cos(a0)) / wavelength};
  };
  const auto [first, second] = PatternsOf(pair);
  const Gradient g1 = gradient(first);
  const Gradient g2 = gradient(second);

  const double determinant = g1.east * g2.north - g1.north * g2.east;
  if (!(determinant != 0.0) || !std::isfinite(determinant))
    return std::nullopt;
  // J^-1, whose columns turn one lane of each pattern into metres east and north.
  const double m_ee = g2.north / determinant, m_e2 = -g1.north / determinant;
  const double m_ne = -g2.east / determinant, m_n2 = g1.east / determinant;
  const double variance = laneSigma * laneSigma;
  const double c_ee = variance * (m_ee * m_ee + m_e2 * m_e2);  // square metres
  const double c_nn = variance * (m_ne * m_ne + m_n2 * m_n2);
  const double c_en = variance * (m_ee * m_ne + m_e2 * m_n2);

  const double mean = (c_ee + c_nn) / 2.0;
  const double spread = std::hypot((c_ee - c_nn) / 2.0, c_en);
  const double larger = mean + spread;
  const double smaller = std::fmax(mean - spread, 0.0);  // never below 0 by rounding
  // The major axis lies at this angle from east, anticlockwise; as an azimuth
  // it is 90 degrees less, folded into [0, 180).
  const double from_east = 0.5 * std::atan2(2.0 * c_en, c_ee - c_nn) * kDegreesPerRadian;
  double azimuth = 90.0 - from_east;  // [0, 180]
  if (azimuth >= 180.0)
    azimuth -= 180.0;

  // The lines run across their gradients, so they cross at the gradients' angle.
  const double cross = std::fabs(determinant);
  const double dot = std::fabs(g1.east * g2.east + g1.north * g2.north);
  ErrorEllipse ellipse;
  ellipse.semiMajorMetres = std::sqrt(kChiSquare95TwoDegrees * larger);
  ellipse.semiMinorMetres = std::sqrt(kChiSquare95TwoDegrees * smaller);
  ellipse.majorAzimuthDegrees = azimuth;
  ellipse.crossingAngleDegrees = std::atan2(cross, dot) * kDegreesPerRadian;
  if (!std::isfinite(ellipse.semiMajorMetres) || !std::isfinite(ellipse.majorAzimuthDegrees))
    return std::nullopt;
  return ellipse;
}

}  // namespace skerrit
