#pragma once

class QLineEdit;

namespace lists {

// Gives a line edit the look of the list pages' fields: dark, rounded, right to
// left, plain white text, a red outline while focused.
void styleListTextField(QLineEdit* field, int height = 46);

}  // namespace lists
