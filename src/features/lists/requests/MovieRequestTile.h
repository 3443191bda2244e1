#pragma once

#include "core/MovieRequest.h"
#include "features/lists/common/ListsViews.h"

#include <functional>

class AccountButton;
class QLabel;

namespace lists {

// One request in the list: its status (icon, colour and label), its title and
// the start of its text, and the button that shows the whole request.
class MovieRequestTile : public RoundedPanel {
    Q_OBJECT
public:
    MovieRequestTile(const MovieRequest& request, std::function<void()> onOpen, QWidget* parent = nullptr);
    QLabel* titleLabel() const { return title_; }
    QLabel* statusLabel() const { return status_; }
    QColor statusColour() const { return colour_; }
    AccountButton* openButton() const { return open_; }

private:
    QLabel* title_;
    QLabel* status_;
    QColor colour_;
    AccountButton* open_;
};

}  // namespace lists
