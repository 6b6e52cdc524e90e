// Where a window opens beside another on the same screen: rectangles are
// frames (a window with its title bar and borders), in the desktop's device
// independent pixels, as QWidget::frameGeometry gives them.
#pragma once

#include <QRect>
#include <QSize>

namespace skerrit {

// Pixels between the two windows' frames.
inline constexpr int kBesideGapPixels = 8;

// The frame of a window of `wanted` frame size beside `anchor`, inside
// `available` (the anchor's screen less its panels): right of the anchor
// where it fits, else left, else on the wider side narrowed to the space
// there, but never narrower than `least` (then at the screen's edge, over
// the anchor as little as may be). Level with the anchor's top, moved up
// and shortened (not below `least`) as far as the screen needs.
QRect PlaceBeside(const QRect& anchor, const QSize& wanted, const QSize& least,
                  const QRect& available);

}  // namespace skerrit
