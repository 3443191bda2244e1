#pragma once

#include "ui/navigation/TrackedScreenState.h"

class QLineEdit;

// A tracked page that owns exactly one text field: the field exists from the
// constructor on, empty and without a selection; the page's controller and
// scroll controller are made later, in its initialisation.
class TextFieldScreenState : public TrackedScreenState {
    Q_OBJECT
public:
    explicit TextFieldScreenState(QWidget* parent = nullptr);
    QLineEdit* textField() const { return textField_; }

private:
    // The constructor's part: makes the field, and nothing of the page's own.
    void initTextFieldScreenState();

    QLineEdit* textField_ = nullptr;
};
