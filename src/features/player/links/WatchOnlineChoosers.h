#pragma once

#include <functional>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

class AnchoredDropdown;

namespace player {

// A chooser of the watch-online bar: 45 high, the placeholder (dimmed) until
// a value is chosen, then the value's label in bold. Items are QVariants, each
// shown through `itemLabel`; the list is as wide as the field within 80 to 250.
class WatchOnlineDropdown : public QWidget {
    Q_OBJECT
public:
    WatchOnlineDropdown(QVariantList items, QVariant value, QString placeholder,
                        std::function<void(const QVariant&)> onChanged,
                        std::function<QString(const QVariant&)> itemLabel, QWidget* parent = nullptr);
    AnchoredDropdown* dropdown() const { return dropdown_; }
    // The text the closed field shows.
    QString shownText() const;

private:
    AnchoredDropdown* dropdown_;
    QString shownText_;
};

// The language-version chooser: the field shows only the version's icon; the
// list, 180 wide, shows icon and text.
class WatchOnlineTypeDropdown : public QWidget {
    Q_OBJECT
public:
    WatchOnlineTypeDropdown(const QStringList& types, const QString& selected,
                            std::function<void(const QString&)> onChanged, QWidget* parent = nullptr);
    AnchoredDropdown* dropdown() const { return dropdown_; }

private:
    AnchoredDropdown* dropdown_;
};

}  // namespace player
