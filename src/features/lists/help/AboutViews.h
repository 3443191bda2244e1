#pragma once

#include "features/lists/common/ListsViews.h"
#include "features/lists/help/AboutContent.h"

#include <functional>

class QLabel;

namespace lists {

// The pieces of the About page.

// The page's head: a faint glow from the top, a red halo, the name and the tagline.
class AboutHeader : public QWidget {
    Q_OBJECT
public:
    explicit AboutHeader(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A centred row of small bars, like the holes of a film strip.
class FilmStripDivider : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBars = 14;
    explicit FilmStripDivider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A short vertical red bar and a section title.
class AboutSectionTitle : public QWidget {
    Q_OBJECT
public:
    explicit AboutSectionTitle(const QString& title, QWidget* parent = nullptr);
};

// One promise of the service: an icon on a red square, a title and a text.
class FeatureCard : public RoundedPanel {
    Q_OBJECT
public:
    explicit FeatureCard(const AboutFeature& feature, QWidget* parent = nullptr);
};

// The quote, on a card tinted red at its right edge.
class QuoteCard : public QWidget {
    Q_OBJECT
public:
    QuoteCard(const QString& quote, const QString& author, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// One contact link: its icon, title and handle; a tap opens the link.
class ContactLinkCard : public RoundedPanel {
    Q_OBJECT
public:
    ContactLinkCard(const ContactLink& link, std::function<void(const QString&)> onOpen, QWidget* parent = nullptr);
    const ContactLink& link() const { return link_; }
    QLabel* handleLabel() const { return handle_; }
    // What a tap does.
    void tap();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    ContactLink link_;
    std::function<void(const QString&)> onOpen_;
    QLabel* handle_;
};

}  // namespace lists
