#pragma once

#include <QWidget>

namespace platform {

// Keeps a child's distances to the chosen edges of its parent as designed when the parent is
// resized: anchored left and right it stretches, anchored right only it moves with the right
// edge, and the same vertically. Call it once the parent has its designed size.
void anchor(QWidget* child, Qt::Edges edges);

} // namespace platform
