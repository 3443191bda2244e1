#pragma once

#include "core/ContentRef.h"

#include <functional>
#include <QWidget>

namespace catalogue {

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
    PersonRef person_;
    std::function<void(const PersonRef&)> onTap_;
};

}  // namespace catalogue
