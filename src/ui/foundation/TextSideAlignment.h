#pragma once

class QWidget;

// Which side a text sits on in a right-to-left window. AppStyle applies both
// to every widget it polishes, so no screen has to remember them.
namespace TextSideAlignment {
// A text input aligns by the direction of what it holds: right for Persian
// (and while empty, its placeholder included), left for a Latin text. An input
// centred on purpose, or with the property "kavoroFixedAlignment", keeps its own.
void followInput(QWidget* input);
// A label's side follows its row, not its text: a Latin name in a
// right-to-left row starts at the row's right like a Persian one (it still
// reads left to right). Leaves centred and absolute alignments alone.
void alignLabelToRow(QWidget* label);
}  // namespace TextSideAlignment
