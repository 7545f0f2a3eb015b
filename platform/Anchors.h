#pragma once

#include <QWidget>

namespace platform {

// Keeps a child's distances to the chosen edges of its parent as designed when the parent is
// resized: anchored left and right it stretches, anchored right only it moves with the right
// edge, and the same vertically. Call it once the parent has its designed size.
void anchor(QWidget* child, Qt::Edges edges);

// Lifts the bottom edge of a child anchored to top and bottom by inset pixels above where its
// anchors put it, for as long as something else needs that room (0 gives it back).
void setBottomInset(QWidget* child, int inset);

} // namespace platform
