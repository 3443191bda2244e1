#include "ui/components/TextFieldScreenState.h"

#include <QLineEdit>

TextFieldScreenState::TextFieldScreenState(QWidget* parent)
    : TrackedScreenState(parent), textField_(new QLineEdit(this)) {}
