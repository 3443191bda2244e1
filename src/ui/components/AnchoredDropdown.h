#pragma once

#include "ui/foundation/Theme.h"

#include <functional>
#include <limits>
#include <optional>
#include <QColor>
#include <QPointer>
#include <QVariant>
#include <QWidget>

class OverlayEntry;
class QScrollArea;

// How the item list of an AnchoredDropdown looks and where it opens.
struct AnchoredDropdownStyle {
    double gap = 5;  // between the field's bottom edge and the list
    double maxMenuHeight = 250;
    std::optional<double> menuWidth;  // fixed; none: follows the field within the bounds
    double minMenuWidth = 0;
    double maxMenuWidth = std::numeric_limits<double>::infinity();
    double itemHeight = 40;
    int itemPadding = 12;  // horizontal inset of each item box
    QColor menuColor = theme::color(theme::kSurfaceRaised);
    double borderRadius = 12;
    double elevation = 8;
    bool alignRight = false;  // true: right edges aligned; false: left edges
};

// A chooser field whose item list opens in the window's overlay layer
// directly under the field and follows it when it moves. A transparent
// barrier over the rest of the window swallows the tap that closes the list.
// Items are QVariants; the item equal to `value` is the selected one.
class AnchoredDropdown : public QWidget {
    Q_OBJECT
public:
    using FieldBuilder = std::function<QWidget*(QWidget* parent, bool isOpen)>;
    using ItemBuilder = std::function<QWidget*(QWidget* parent, const QVariant& item, bool isSelected)>;

    AnchoredDropdown(QVariantList items, QVariant value, std::function<void(const QVariant&)> onChanged,
                     FieldBuilder fieldBuilder, ItemBuilder itemBuilder, AnchoredDropdownStyle style = {},
                     QWidget* parent = nullptr);
    ~AnchoredDropdown() override;

    // The owner's rebuild: an empty list closes an open menu; a new value does not.
    void setItems(QVariantList items);
    void setValue(QVariant value);
    const QVariantList& items() const { return items_; }
    const QVariant& value() const { return value_; }

    bool isOpen() const { return open_; }
    void toggle();
    void openMenu();
    void closeMenu();

    // The open list's surface (nullptr when closed) and its geometry in window coordinates.
    QWidget* menu() const { return menu_; }
    QRect menuGeometry() const;
    QWidget* field() const { return field_; }

    // The width rule: a fixed width unchanged; else the field's laid-out width
    // (the minimum before layout) clamped to [min, max].
    static double menuWidthFor(std::optional<double> fixedWidth, std::optional<double> fieldWidth, double minWidth,
                               double maxWidth);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuildField();
    QWidget* buildMenu();
    void placeMenu();
    void choose(const QVariant& item);
    void onEntryClosing();
    void watchAncestors(bool on);

    QVariantList items_;
    QVariant value_;
    std::function<void(const QVariant&)> onChanged_;
    FieldBuilder fieldBuilder_;
    ItemBuilder itemBuilder_;
    AnchoredDropdownStyle style_;
    bool open_ = false;
    bool pressed_ = false;
    QWidget* field_ = nullptr;
    QPointer<OverlayEntry> entry_;
    QPointer<QWidget> menu_;
    QList<QPointer<QWidget>> watched_;
};
