#pragma once

#include <functional>
#include <optional>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;
class QSlider;

namespace account {

// The small views the settings pages are built from.

// Save (accent red, "ذخیره") and reset side by side, equal width, 48 high.
class SettingsActionsRow : public QWidget {
    Q_OBJECT
public:
    SettingsActionsRow(std::function<void()> onSave, std::function<void()> onReset, const QString& resetLabel,
                       bool busy, QWidget* parent = nullptr);
    void setBusy(bool busy);
    QPushButton* saveButton() const { return save_; }
    QPushButton* resetButton() const { return reset_; }

private:
    QPushButton* save_;
    QPushButton* reset_;
};

// A label and a square check box; a tap anywhere on the row flips the value.
class SettingsCheckRow : public QWidget {
    Q_OBJECT
public:
    SettingsCheckRow(const QString& label, bool value, std::function<void(bool)> onChanged, QWidget* parent = nullptr);
    void setValue(bool value);
    bool value() const { return value_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    QSize sizeHint() const override;

private:
    QString label_;
    bool value_;
    std::function<void(bool)> onChanged_;
};

// A label over a field showing the value; a tap opens the options below the
// field in the window's overlay layer.
class SettingsDropdown : public QWidget {
    Q_OBJECT
public:
    SettingsDropdown(const QString& label, const QString& value, const QStringList& options,
                     std::function<void(const QString&)> onChanged, int menuMaxHeight, QWidget* parent = nullptr);
    void setValue(const QString& value);
    QString value() const { return value_; }
    QWidget* field() const { return field_; }
    // The open menu, nullptr when closed.
    QWidget* menu() const;
    void openMenu();

private:
    QString value_;
    QStringList options_;
    std::function<void(const QString&)> onChanged_;
    int menuMaxHeight_;
    QWidget* field_;
    QLabel* valueLabel_;
    QPointer<QWidget> menu_;
};

// A labelled slider with its value pill, end texts and an optional hint.
class SettingsSliderRow : public QWidget {
    Q_OBJECT
public:
    SettingsSliderRow(const QString& label, double value, double min, double max, int divisions,
                      std::function<void(double)> onChanged, const QString& valueText,
                      const std::optional<QString>& hint, const QString& minText, const QString& maxText,
                      QWidget* parent = nullptr);
    // Moves the thumb without calling onChanged.
    void setValue(double value, const QString& valueText);
    QSlider* slider() const { return slider_; }
    QString valueText() const;
    // The number a slider step stands for.
    double valueAtStep(int step) const;
    // Puts `min` at the left end, with minText under it, whatever the layout
    // direction (right to left puts it at the right otherwise).
    void setMinimumAtLeft(bool atLeft);
    QWidget* endLabels() const { return ends_; }

private:
    double min_, max_;
    int divisions_;
    std::function<void(double)> onChanged_;
    QSlider* slider_;
    QLabel* pill_;
    QWidget* ends_ = nullptr;
};

}  // namespace account
