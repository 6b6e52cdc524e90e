#include "engine/error_ellipse.h"

#include <cmath>

#include "engine/lattice_state.h"
#include "engine/surface_point.h"

namespace skerrit {
namespace {

constexpr double kDegreesPerRadian = 57.29577951308233;

// The slaves (i, j) crossed by each pair.
constexpr int kPairSlaves[3][2] = {{1, 2}, {1, 3}, {2, 3}};

struct Gradient {
  double east;   // lanes per metre east
  double north;  // lanes per metre north
};

}  // namespace

std::optional<ErrorEllipse> FixErrorEllipse(ChainId chain, PatternPair pair, double latMinutes,
                                            double lonMinutes, double laneSigma) {
  if (chain < Chain7B || chain > Chain9B || pair < RedGreen || pair > GreenPurple)
    return std::nullopt;
  const ChainEntry& entry = ChainTable[chain];
  const double wavelength[4] = {0.0, entry.redWavelength, entry.greenWavelength,
                                entry.purpleWavelength};
  const detail::SurfacePoint position = detail::PrepareSurfacePoint(
      detail::MinutesToRadians(latMinutes), detail::MinutesToRadians(lonMinutes));
  const detail::PreparedChain& prepared = detail::PreparedChainOf(chain);
  const auto azimuth_to = [&](int station) {
    return detail::SectionAzimuth(position, prepared.station[station]);
  };
  const double a0 = azimuth_to(0);
  const auto gradient = [&](int slave) {
    const double ak = azimuth_to(slave);
    return Gradient{(std::sin(ak) - std::sin(a0)) / wavelength[slave],
                    (std::cos(ak) - std::cos(a0)) / wavelength[slave]};
  };
  const Gradient g1 = gradient(kPairSlaves[pair][0]);
  const Gradient g2 = gradient(kPairSlaves[pair][1]);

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
