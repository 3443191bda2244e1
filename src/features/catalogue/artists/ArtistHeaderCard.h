#pragma once

#include <functional>
#include <QWidget>

class QAbstractButton;

namespace catalogue {

class ArtistController;

// The name, photo, like and biography of an artist.
class ArtistHeaderCard : public QWidget {
    Q_OBJECT
public:
    ArtistHeaderCard(ArtistController* controller, bool bioExpanded, std::function<void()> onToggleBio,
                     QWidget* parent = nullptr);
    QAbstractButton* readMoreLink() const { return readMore_; }

private:
    QAbstractButton* readMore_ = nullptr;
};

}  // namespace catalogue
