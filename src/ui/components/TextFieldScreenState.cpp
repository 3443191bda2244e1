/*
 * Creates the page's line edit as its child, so Qt deletes both together.
 */
#include "ui/components/TextFieldScreenState.h"

#include <QLineEdit>

TextFieldScreenState::TextFieldScreenState(QWidget* parent) : TrackedScreenState(parent) { initTextFieldScreenState(); }

void TextFieldScreenState::initTextFieldScreenState() { textField_ = new QLineEdit(this); }
