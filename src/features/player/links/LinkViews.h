#pragma once

#include <functional>
#include <QLayout>
#include <QList>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>

class AnchoredDropdown;
class ButtonBusyRing;
class QLabel;
class QColor;

namespace player {

// The small views of the links tabs.

// The icon of a language version: a microphone for a dubbed one, a
// closed-caption sign for a subtitled one, else a globe.
QString linkTypeIcon(const QString& type);

// A panel of the links tabs: dark, rounded, with a faint border.
QWidget* linkPanel(QWidget* parent, const QString& objectName);
// A plain-text label of the links tabs in the client's font.
QLabel* linkLabel(QWidget* parent, const QString& objectName, double px, int weight, const QString& colour);
// A transparent label showing `asset` tinted `tint`, size x size.
QLabel* linkIconLabel(QWidget* parent, const QString& asset, int size, const QColor& tint);
// The header panel of a links tab, `panelName`: the accent information icon and a
// white label (the program that plays or downloads), which it answers.
QLabel* linkInfoHeader(QWidget* parent, const QString& panelName, const QString& labelName);

// The largest font size (down to minPx) at which `text` fits `width` on one line.
double fittedFontSize(const QString& text, int width, double maxPx, double minPx, int weight);

// The version type chooser: 140 wide, the list under it, left edges aligned.
class LinkTypeDropdown : public QWidget {
    Q_OBJECT
public:
    LinkTypeDropdown(const QStringList& types, const QString& selected, std::function<void(const QString&)> onChanged,
                     QWidget* parent = nullptr);
    AnchoredDropdown* dropdown() const { return dropdown_; }

private:
    AnchoredDropdown* dropdown_;
};

// The season chooser: "فصل " and the number.
class LinkSeasonDropdown : public QWidget {
    Q_OBJECT
public:
    LinkSeasonDropdown(const QList<int>& seasons, int selected, std::function<void(int)> onChanged,
                       QWidget* parent = nullptr);
    AnchoredDropdown* dropdown() const { return dropdown_; }

private:
    AnchoredDropdown* dropdown_;
};

// A 40-high red button that shows a small white spinner instead of its text
// while its link is being resolved, and ignores taps meanwhile.
class LinkButton : public QPushButton {
    Q_OBJECT
public:
    LinkButton(const QString& text, QWidget* parent = nullptr);
    void setLoading(bool loading);
    bool loading() const { return loading_; }
    QString label() const { return label_; }

Q_SIGNALS:
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString label_;
    bool loading_ = false;
    ButtonBusyRing* spinner_ = nullptr;
};

}  // namespace player
