#pragma once

#include "core/ContentRef.h"
#include "features/catalogue/info/TitleFacts.h"

#include <QWidget>

class QLabel;
class RemotePicture;

namespace catalogue {

// A cast member's tile: a round portrait (the placeholder picture when there
// is none) and the name under it; a tap opens the artist page with the role.
class CastMemberTile : public QWidget {
    Q_OBJECT
public:
    CastMemberTile(const nlohmann::json& entry, const QString& role, QWidget* parent = nullptr);
    const PersonRef& person() const { return person_; }
    QLabel* nameLabel() const { return name_; }
    QString pictureAddress() const;
    // What a tap does: opens the artist page.
    void open();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    PersonRef person_;
    QLabel* name_;
    RemotePicture* picture_;
};

// A horizontal rail of cast tiles, 110 high, 15 apart, in the array's order.
QWidget* castRail(const nlohmann::json& cast, const QString& role, QWidget* parent = nullptr);
CastMemberTile* castMemberTile(const nlohmann::json& entry, const QString& role, QWidget* parent = nullptr);

// One row: icon and label at the right, the value in the rest of the width.
QWidget* factInfoRow(const FactRow& row, QWidget* parent = nullptr);

// The information tab: the details and the cast of a title.
class TitleFactsCard : public QWidget {
    Q_OBJECT
public:
    TitleFactsCard(const QString& contentType, const ContentRef& content, QWidget* parent = nullptr);
    int rowCount() const { return rows_; }
    bool showsDirectors() const { return directors_; }
    bool showsActors() const { return actors_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int rows_ = 0;
    bool directors_ = false;
    bool actors_ = false;
};

}  // namespace catalogue
