#pragma once

class QLayout;

namespace lists {

// Empties a layout; its widgets are hidden at once and deleted on the next
// turn of the event loop, so a button whose tap led here may still finish
// its signal.
void clearLayoutLater(QLayout* layout);

}  // namespace lists
