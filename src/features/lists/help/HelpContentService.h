#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

namespace lists {

// One question of the FAQ, or one rule of the service.
struct HelpItem {
    QString heading;
    QString body;
};

// The built-in texts of the help pages.
class HelpContentService {
public:
    const QList<HelpItem>& faqItems() const;
    const QList<HelpItem>& rulesItems() const;
};

// The open items of one help page; any number may be open.
class HelpItemsController : public QObject {
    Q_OBJECT
public:
    explicit HelpItemsController(QList<HelpItem> items, QObject* parent = nullptr);
    const QList<HelpItem>& items() const { return items_; }
    bool isHelpItemExpanded(int index) const { return expanded_.contains(index); }
    void toggleHelpItem(int index);

Q_SIGNALS:
    void changed();

private:
    QList<HelpItem> items_;
    QSet<int> expanded_;
};

}  // namespace lists
