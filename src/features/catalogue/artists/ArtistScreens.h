/*
 * Declares the actors and directors lists, the card they share, and the artist page with its
 * header. The two lists differ by the texts and descriptor they pass to a common grid page. The
 * pages read from controllers given to them as plain pointers, and rerender() leads to the same
 * refresh() as a controller change, so there is one way to build each page.
 */
#pragma once

#include "core/ContentRef.h"
#include "ui/components/CataloguePage.h"

#include <functional>
#include <QWidget>

class ArtistController;
class ArtistsListController;
class QAbstractButton;

// A person's card: the photo over a 45-high caption with the name and the role.
class ArtistCard : public QWidget {
    Q_OBJECT
public:
    ArtistCard(const PersonRef& person, std::function<void(const PersonRef&)> onTap, QWidget* parent = nullptr);
    const PersonRef& person() const { return person_; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Held by value, so the card can pass its person on after the list it came from has changed.
    PersonRef person_;
    std::function<void(const PersonRef&)> onTap_;
};

// Pushes an artist's page (150 ms).
void openArtistPage(const PersonRef& person);

// The paged grid of the actors and directors lists.
class PeopleGridPage : public CataloguePage {
    Q_OBJECT
public:
    PeopleGridPage(PageDescriptor descriptor, QString role, QString title, QString emptyText,
                   ArtistsListController* controller, QWidget* parent = nullptr);
    ~PeopleGridPage() override;
    // Given at construction, so the shared page needs no knowledge of which list it shows.
    PageDescriptor pageDescriptor() const override { return descriptor_; }
    ArtistsListController* controller() const { return controller_; }
    QList<ArtistCard*> cards() const;

protected:
    void rerender() override { refresh(); }
    void initScreen() override;

private:
    void refresh();
    PageDescriptor descriptor_;
    QString role_, title_, emptyText_;
    // Read on every refresh() without a null check, so it must be valid when initScreen() runs.
    ArtistsListController* controller_;
};

// Supplies the fixed texts of the actors list; loading, sorting and paging are those of the base
// page.
class ActorsScreen : public PeopleGridPage {
    Q_OBJECT
public:
    explicit ActorsScreen(ArtistsListController* controller);
};

class DirectorsScreen : public PeopleGridPage {
    Q_OBJECT
public:
    explicit DirectorsScreen(ArtistsListController* controller);
};

// The name, photo, like and biography of an artist.
class ArtistHeaderCard : public QWidget {
    Q_OBJECT
public:
    ArtistHeaderCard(ArtistController* controller, bool bioExpanded, std::function<void()> onToggleBio,
                     QWidget* parent = nullptr);
    QAbstractButton* readMoreLink() const { return readMore_; }

private:
    // Null when the biography is short enough to need no link, so callers of readMoreLink() must
    // check.
    QAbstractButton* readMore_ = nullptr;
};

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
    QList<class MediaPosterCard*> workCards() const;

protected:
    void rerender() override { refresh(); }
    void initScreen() override;

private:
    void refresh();
    PersonRef person_;
    ArtistController* controller_;
    // Kept here because the header card is discarded at each rebuild and merely receives the
    // value.
    bool bioExpanded_ = false;
    // Replaced by each refresh() and null during loading, like like_ below.
    ArtistHeaderCard* header_ = nullptr;
    QAbstractButton* like_ = nullptr;
};
