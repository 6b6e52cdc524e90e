// The International (1924) ellipsoid as the geometry computes with it: a =
// 6378388 m, f = 1/297. For engine/geometry.cpp, for measurements that
// replay its arithmetic, and for the picture's Mercator projection
// (ui/map/map_view.h).
#pragma once

namespace skerrit::detail {

// The semi-minor axis is taken to the whole metre, so b/a and (b/a)^2 follow
// from it, while e^2 and 1 + e'^2 follow from the exact flattening 1/297; the
// two groups differ by about 1.7e-8, and each formula keeps to the group it
// is written with, on which its results depend to the last bit.
inline constexpr double kSemiMajor = 6378388.0;                   // a, metres
inline constexpr double kFlattening = 1.0 / 297.0;                // f
inline constexpr double kSemiMinor = 6356912.0;                   // b, metres
inline constexpr double kAxisRatio = 0.996633005079;              // b/a
inline constexpr double kAxisRatioSq = 0.9932773468129;           // (b/a)^2
inline constexpr double kEccentricitySq = 0.006722670022332;      // e^2
inline constexpr double kOnePlusSecondEccSq = 1.006768170197223;  // 1 / (1 - e^2)
inline constexpr double kPi = 3.141592653589793;
inline constexpr double kTwoPi = 6.283185307179586;
inline constexpr double kHalfPi = kPi / 2.0;

}  // namespace skerrit::detail
