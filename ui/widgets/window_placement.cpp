/*
 * Picks the side of the anchor first, sizes the frame to the space there, then clamps its position
 * into the available area.
 */
#include "ui/widgets/window_placement.h"

#include <algorithm>

namespace skerrit {

QRect PlaceBeside(const QRect& anchor, const QSize& wanted, const QSize& least,
                  const QRect& available) {
  // QRect's right() and bottom() are the last pixel inside, hence the ones.
  const int right_space = available.right() - anchor.right() - kBesideGapPixels;
  const int left_space = anchor.left() - available.left() - kBesideGapPixels;
  // A fit on the right wins even where the left is wider; a tie goes right.
  const bool right = wanted.width() <= right_space || right_space >= left_space;
  const int space = right ? right_space : left_space;
  const int width = std::min(wanted.width(), std::max(least.width(), space));
  const int height = std::min(wanted.height(), std::max(least.height(), available.height()));
  int left =
      right ? anchor.right() + 1 + kBesideGapPixels : anchor.left() - kBesideGapPixels - width;
  // The inner max keeps clamp's upper bound from dropping below its lower one, which is undefined
  // behaviour, when the frame is wider than the screen; it then starts at the left edge.
  left =
      std::clamp(left, available.left(), std::max(available.left(), available.right() + 1 - width));
  const int top = std::clamp(anchor.top(), available.top(),
                             std::max(available.top(), available.bottom() + 1 - height));
  return {left, top, width, height};
}

}  // namespace skerrit
