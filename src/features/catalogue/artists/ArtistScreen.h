/*
 * Declares the artist page as a view over a controller it is handed: it keeps the person for its
 * descriptor, the unfolded state of the biography, and pointers to the parts of the page now
 * shown.
 */
#pragma once

#include "core/ContentRef.h"
#include "ui/components/CataloguePage.h"

#include <functional>
#include <QWidget>

class QAbstractButton;
class MediaPosterCard;

namespace catalogue {

class ArtistController;
class ArtistHeaderCard;

// An artist's page: header, like, works type and ten works a page.
class ArtistScreen : public CataloguePage {
    Q_OBJECT
public:
    explicit ArtistScreen(PersonRef person, ArtistController* controller, QWidget* parent = nullptr);
    ~ArtistScreen() override;
    PageDescriptor pageDescriptor() const override;
    ArtistController* controller() const { return controller_; }
    bool bioExpanded() const { return bioExpanded_; }
    ArtistHeaderCard* header() const { return header_; }
    QAbstractButton* likeButton() const { return like_; }
    QList<MediaPosterCard*> workCards() const;

protected:
    void rerender() override { refresh(); }
    void initScreen() override;

private:
    void refresh();
    PersonRef person_;
    ArtistController* controller_;
    bool bioExpanded_ = false;
    // Set anew by each refresh() and null while the controller is loading, so don't keep the
    // pointer across a change.
    ArtistHeaderCard* header_ = nullptr;
    QAbstractButton* like_ = nullptr;
};

}  // namespace catalogue
